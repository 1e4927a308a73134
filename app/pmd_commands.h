// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velkaro {

class Dialogs;

// The file dialogs of the two data file commands, made for one use each.

// "Prop-Motor-Daten speichern": the name the user chose, with ".pmd" added to
// a name typed without an extension; nothing when cancelled.
std::optional<std::string> askSaveFileName(Dialogs& dialogs);

// "Prop-Motor-Daten laden": the name the user chose, also of a missing file
// (the load command then reports it); nothing when cancelled.
std::optional<std::string> askLoadFileName(Dialogs& dialogs);

} // namespace velkaro
