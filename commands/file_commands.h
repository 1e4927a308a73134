// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/window_texts.h"

#include <optional>
#include <string>

namespace velkaro {

// The data file commands on the main window's texts, once their dialog has
// returned `fileName`. Like runSpeedCommand they return the text of the
// failure that ended the command, if any; the texts and the file are then as
// they were (see savePmdFile for the one exception, a failed write in place).

// The extension the save dialog adds to a name typed without one (see
// withDefaultExtension).
inline constexpr const char* kPmdDefaultExt = "pmd";

// "Prop-Motor-Daten speichern": writes Edit1 to Edit5 to the file.
//   {Edit1 "5800", Edit2 "12", Edit3 "1,8125", Edit4 "21", Edit5 ""} -> the 34-byte file
//   "/no/such/folder/boat.pmd" -> "Cannot create file /no/such/folder/boat.pmd"
std::optional<std::string> runSaveCommand(const WindowTexts& texts, const std::string& fileName);

// "Prop-Motor-Daten laden": puts the file's five texts into Edit1 to Edit5;
// the check box and the results keep theirs.
//   "/tmp/missing.pmd" -> "Cannot open file /tmp/missing.pmd", texts unchanged
std::optional<std::string> runLoadCommand(WindowTexts& texts, const std::string& fileName);

} // namespace velkaro
