// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/window_texts.h"
#include "platform/numtext.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace velkaro {

// The main window, scripted: reads JSON Lines of user steps from `in`,
// applies each to one program state and writes one JSON line per input line
// with what the window then shows.
//   {"type": {"Edit4": "21"}, "menu": "Neu berechnen"}
//   -> {"Edit1": "1000", ..., "StaticText1": "16", ..., "warning": null, "error": null}
// Returns 0, or 2 after a malformed line (reported on `err` with its number;
// the lines before it have been answered).
// A malformed line (no JSON object, a number beyond the double range, a NUL
// byte, an unknown key or menu item, "file": "") and an input that cannot be
// read (a folder) count alike.
int runReplay(std::istream& in, std::ostream& out, std::ostream& err, const NumberFormat& format);

// One answer line: the texts of Edit1 to Edit5, CheckBox1, StaticText1 to
// StaticText3 and StaticText5, then the warning and the error box text, in
// that order, each null when there was none.
//   {"Edit1": "0", ..., "CheckBox1": false, "StaticText1": "0", ..., "warning": null, "error":
//   null}
std::string answerLine(const WindowTexts& texts, const std::optional<std::string>& warning,
                       const std::optional<std::string>& error);

} // namespace velkaro
