#pragma once

#include "platform/numtext.h"

#include <iosfwd>

namespace velkaro {

// The main window, scripted: reads JSON Lines of user steps from `in`,
// applies each to one program state and writes one JSON line per input line
// with what the window then shows.
//   {"type": {"Edit4": "21"}, "menu": "Neu berechnen"}
//   -> {"Edit1": "1000", ..., "StaticText1": "16", ..., "warning": null, "error": null}
// Returns 0, or 2 after a malformed line (reported on `err` with its number;
// the lines before it have been answered).
int runReplay(std::istream& in, std::ostream& out, std::ostream& err, const NumberFormat& format);

} // namespace velkaro
