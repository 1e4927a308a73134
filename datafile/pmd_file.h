#pragma once

#include "datafile/pmd_codec.h"

#include <string>

namespace velkaro {

// Reads the prop-motor data file `fileName`.
// Throws EFOpenError ("Cannot open file %s") when it cannot be opened or is
// not a regular file, EFileError when its content is no complete data file.
PmdFields loadPmdFile(const std::string& fileName);

// Writes the prop-motor data file `fileName`, replacing an existing one
// without a question. The bytes go to a temporary file in the same folder,
// which takes the old file's place only once every byte is written and
// flushed, so a failed save leaves the old file as it was.
// Throws EFCreateError ("Cannot create file %s") when the folder is missing or
// not writable or the target exists but is read-only or no regular file, and
// EFileError when writing fails; nothing has changed then.
void savePmdFile(const std::string& fileName, const PmdFields& fields);

} // namespace velkaro
