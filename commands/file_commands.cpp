// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/file_commands.h"

#include "datafile/pmd_file.h"

#include <exception>

namespace velkaro {

std::optional<std::string> runSaveCommand(const WindowTexts& texts, const std::string& fileName) {
    try {
        savePmdFile(fileName, {texts.Edit1, texts.Edit2, texts.Edit3, texts.Edit4, texts.Edit5});
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::nullopt;
}

std::optional<std::string> runLoadCommand(WindowTexts& texts, const std::string& fileName) {
    try {
        // Read whole before any text changes: a refused file changes nothing.
        const PmdFields fields = loadPmdFile(fileName);
        texts.Edit1 = fields[0];
        texts.Edit2 = fields[1];
        texts.Edit3 = fields[2];
        texts.Edit4 = fields[3];
        texts.Edit5 = fields[4];
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::nullopt;
}

} // namespace velkaro
