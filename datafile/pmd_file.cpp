// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/pmd_file.h"

#include "platform/exceptions.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace velkaro {

namespace {

// The records of an open file, read as the decoder asks for them.
class FileSource final : public PmdSource {
  public:
    FileSource(InputFile& file, const std::string& fileName)
        : file_(file), left_(file.size()), fileName_(fileName) {}

    std::size_t remaining() const override { return static_cast<std::size_t>(left_); }

    std::string read(std::size_t count) override {
        std::string bytes;
        try {
            bytes = file_.read(std::min<std::uint64_t>(count, left_));
        } catch (const FileFailure& e) {
            throw EFileError("Cannot read file " + fileName_ + ": " + e.what());
        }
        // A short read: the file shrank meanwhile; nothing more to come.
        left_ = bytes.size() < count ? 0 : left_ - bytes.size();
        return bytes;
    }

  private:
    InputFile& file_;
    std::uint64_t left_;
    const std::string& fileName_;
};

} // namespace

PmdFields loadPmdFile(const std::string& fileName) {
    std::optional<InputFile> file;
    try {
        file.emplace(fileName);
    } catch (const FileFailure&) {
        throw EFOpenError(fileName);
    }
    FileSource source(*file, fileName);
    return decodePmd(source, fileName);
}

void savePmdFile(const std::string& fileName, const PmdFields& fields) {
    const std::string bytes = encodePmd(fields);
    // Where a link leads is not in the name the user sees: a refusal then
    // says why.
    bool throughLink = true;
    try {
        const std::string target = followFinalLink(fileName);
        throughLink = target != fileName;
        replaceFileContent(target, bytes);
    } catch (const FileFailure& e) {
        if (e.step() == FileStep::create) {
            throw throughLink ? EFCreateError(fileName, e.what()) : EFCreateError(fileName);
        }
        throw EFileError("Cannot write file " + fileName + ": " + e.what());
    }
}

} // namespace velkaro
