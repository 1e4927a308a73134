// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/file_commands.h"

#include "datafile/pmd_file.h"
#include "platform/exceptions.h"

#include <exception>

namespace velkaro {

namespace {

// Saves the window's five edit texts to a data file or loads them back, and turns a thrown
// exception into a returned failure. Both commands run their file call inside a try and pass any
// std::exception to failureOf, which tells an open from a create failure by the dynamic type and
// keeps the message. An empty optional means the command went through.
FileCommandFailure failureOf(const std::exception& failure) {
    using Step = FileCommandFailure::Step;
    const Step step = dynamic_cast<const EFOpenError*>(&failure) != nullptr     ? Step::open
                      : dynamic_cast<const EFCreateError*>(&failure) != nullptr ? Step::create
                                                                                : Step::other;
    return {step, failure.what()};
}

} // namespace

std::optional<FileCommandFailure> runSaveCommand(const WindowTexts& texts,
                                                 const std::string& fileName) {
    try {
        // The position in this list is the field's index in PmdFields: runLoadCommand puts index 0
        // back into Edit1, so the two orders must change together.
        savePmdFile(fileName, {texts.Edit1, texts.Edit2, texts.Edit3, texts.Edit4, texts.Edit5});
    } catch (const std::exception& failure) {
        return failureOf(failure);
    }
    return std::nullopt;
}

std::optional<FileCommandFailure> runLoadCommand(WindowTexts& texts, const std::string& fileName) {
    try {
        // Read whole before any text changes: a refused file changes nothing.
        const PmdFields fields = loadPmdFile(fileName);
        texts.Edit1 = fields[0];
        texts.Edit2 = fields[1];
        texts.Edit3 = fields[2];
        texts.Edit4 = fields[3];
        texts.Edit5 = fields[4];
    } catch (const std::exception& failure) {
        return failureOf(failure);
    }
    return std::nullopt;
}

} // namespace velkaro
