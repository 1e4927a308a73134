// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/table_grid.h"
#include "commands/file_commands.h"
#include "commands/runs_file.h"
#include "platform/math_failure.h"

#include <QString>

#include <exception>
#include <string>

// The core reports failures as kinds; these are their texts in the window's
// language. velkaro-cli words the same kinds in English itself.
namespace velkaro::planner {

//   TableGridProblem::stepNotAboveZero -> "Schrittweite muss über 0 liegen"
QString gridProblemText(TableGridProblem problem);

//   MathFailure::overflow -> "Gleitkommaüberlauf."
QString failureText(MathFailure failure);

// The error box text of a failure that escaped a handler: the arithmetic
// failures by their class in the window's language, anything else (already
// worded by the planner, or the system's own) as its message.
//   EOverflow -> "Gleitkommaüberlauf."
QString exceptionText(const std::exception& failure);

// A data file command's failure, by its step.
//   open, "boat.pmd" -> "Die Datei boat.pmd lässt sich nicht öffnen"
QString fileFailureText(const FileCommandFailure& failure, const QString& fileName);

//   RunsFileProblem::noNumber, item "fast" -> "„fast“ ist keine Zahl"
QString runsFileText(const RunsFileError& error);

} // namespace velkaro::planner
