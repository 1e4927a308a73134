// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/core_texts.h"

#include "commands/runs.h"
#include "planner/context.h"
#include "planner/texts.h"
#include "platform/exceptions.h"

namespace velkaro::planner {

// Turns the core's failure kinds into texts from the planner's text table, one switch per enum,
// and fills in a file name or item where the text has a place for it. exceptionText joins these to
// guarded in context.cpp: it maps the arithmetic exception classes to MathFailure kinds and passes
// other messages on. Some kinds have no text and give an empty string, so callers must expect one.
QString gridProblemText(TableGridProblem problem) {
    switch (problem) {
    case TableGridProblem::rangeNotThreeParts:
        return text(t::kRangeNotThreeParts);
    case TableGridProblem::rangeNotNumbers:
        return text(t::kRangeNotNumbers);
    case TableGridProblem::stepNotAboveZero:
        return text(t::kStepNotAboveZero);
    case TableGridProblem::fromAboveTo:
        return text(t::kFromAboveTo);
    case TableGridProblem::tooManyCells:
        // Has no text here, so the result is empty. Without a default label, compilers can warn
        // when a new kind is not handled.
        break;
    }
    return {};
}

QString failureText(MathFailure failure) {
    switch (failure) {
    case MathFailure::invalidOperation:
        return text(t::kInvalidOperation);
    case MathFailure::divisionByZero:
        return text(t::kDivisionByZero);
    case MathFailure::overflow:
        return text(t::kOverflow);
    case MathFailure::none:
        break;
    }
    return {};
}

QString exceptionText(const std::exception& failure) {
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so each test
    // simply falls through to the next; derived classes match too.
    if (dynamic_cast<const EInvalidOp*>(&failure) != nullptr) {
        return failureText(MathFailure::invalidOperation);
    }
    if (dynamic_cast<const EZeroDivide*>(&failure) != nullptr) {
        return failureText(MathFailure::divisionByZero);
    }
    if (dynamic_cast<const EOverflow*>(&failure) != nullptr) {
        return failureText(MathFailure::overflow);
    }
    // Messages from readFileBytes and saveFileBytes arrive here as UTF-8 in the window's language.
    return fromUtf8(errorBoxText(failure.what()));
}

QString fileFailureText(const FileCommandFailure& failure, const QString& fileName) {
    switch (failure.step) {
    case FileCommandFailure::Step::open:
        return text(t::kCannotOpen).arg(fileName);
    case FileCommandFailure::Step::create:
        return text(t::kCannotCreate).arg(fileName);
    case FileCommandFailure::Step::other:
        break;
    }
    return text(t::kNotPmdFile).arg(fileName);
}

QString runsFileText(const RunsFileError& error) {
    switch (error.problem) {
    case RunsFileProblem::unclosedQuote:
        return text(t::kUnclosedQuote);
    case RunsFileProblem::quoteInField:
        return text(t::kQuoteInField);
    case RunsFileProblem::afterClosingQuote:
        return text(t::kAfterClosingQuote);
    case RunsFileProblem::noHeader:
        return text(t::kNoHeader);
    case RunsFileProblem::fieldCount:
        return text(t::kFieldCount);
    case RunsFileProblem::noNumber:
        // The one problem whose text quotes error.item; the cases above ignore it.
        break;
    }
    return text(t::kItemNoNumber).arg(fromUtf8(error.item));
}

} // namespace velkaro::planner
