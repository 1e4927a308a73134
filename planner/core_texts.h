// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/table_grid.h"
#include "planner/runs_file.h"
#include "platform/math_failure.h"

#include <QString>

#include <string>

// The core reports failures as kinds; these are their texts in the window's
// language. velkaro-cli words the same kinds in English itself.
namespace velkaro::planner {

//   TableGridProblem::stepNotAboveZero -> "Schrittweite muss über 0 liegen"
QString gridProblemText(TableGridProblem problem);

//   MathFailure::overflow -> "Gleitkommaüberlauf."
QString failureText(MathFailure failure);

// A cell's or a step's error box text from the core in the window's
// language: the arithmetic failures by their kind, anything else as given.
//   "Floating point overflow." -> "Gleitkommaüberlauf."
QString coreErrorText(const std::string& errorText);

//   RunsFileProblem::noNumber, item "fast" -> "„fast“ ist keine Zahl"
QString runsFileText(const RunsFileError& error);

} // namespace velkaro::planner
