#pragma once

#include "datafile/pmd_codec.h"

#include <string>

namespace velkaro {

// Reads the prop-motor data file `fileName`, one record at a time: it never
// reserves more memory than the file holds, and bytes after the fifth record
// are never read.
// Throws EFOpenError ("Cannot open file %s") when it cannot be opened or is
// not a regular file, EFileError when its content is no complete data file.
PmdFields loadPmdFile(const std::string& fileName);

// Writes the prop-motor data file `fileName`, replacing an existing one
// without a question. The bytes go to an unnamed file in the same folder (a
// short hidden name where the file system has no unnamed files), which takes
// the old file's place only once every byte is written and flushed, so a
// failed or interrupted save leaves the old file as it was. A file saved over
// keeps its mode and, when root saves it, its owner.
// When the folder cannot take a new file but the target exists and may be
// written, the target is written in place instead.
// Throws EFCreateError ("Cannot create file %s") when the folder is missing,
// the target is read-only or no regular file, or neither a new file nor the
// target can be written; EFileError when writing fails. Nothing has changed
// then, except after a failed write in place.
void savePmdFile(const std::string& fileName, const PmdFields& fields);

} // namespace velkaro
