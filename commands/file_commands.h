// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/window_texts.h"

#include <optional>
#include <string>

namespace velkaro {

// The data file commands on the main window's texts, once their dialog has
// returned `fileName`. Like runSpeedCommand they return the failure that
// ended the command, if any; the texts and the file are then as they were
// (see savePmdFile for the one exception, a failed write in place).

// The file step that failed, and the calculator's own error box text for it
// (the runtime's English, which the calculator and velkaro-cli show as it is;
// the planner words the step in its own language).
struct FileCommandFailure {
    enum class Step {
        open,   // the file cannot be opened: "Cannot open file boat.pmd"
        create, // the file cannot be created: "Cannot create file /no/such/boat.pmd"
        other,  // reading, writing or the content failed: "'x.pmd' is not a prop-motor data file:
                // ..."
    };
    Step step;
    std::string message;
};

// The extension the save dialog adds to a name typed without one (see
// withDefaultExtension).
inline constexpr const char* kPmdDefaultExt = "pmd";

// "Prop-Motor-Daten speichern": writes Edit1 to Edit5 to the file.
//   {Edit1 "5800", Edit2 "12", Edit3 "1,8125", Edit4 "21", Edit5 ""} -> the 34-byte file
//   "/no/such/folder/boat.pmd" -> {create, "Cannot create file /no/such/folder/boat.pmd"}
std::optional<FileCommandFailure> runSaveCommand(const WindowTexts& texts,
                                                 const std::string& fileName);

// "Prop-Motor-Daten laden": puts the file's five texts into Edit1 to Edit5;
// the check box and the results keep theirs.
//   "/tmp/missing.pmd" -> {open, "Cannot open file /tmp/missing.pmd"}, texts unchanged
std::optional<FileCommandFailure> runLoadCommand(WindowTexts& texts, const std::string& fileName);

} // namespace velkaro
