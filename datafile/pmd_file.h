// SPDX-License-Identifier: GPL-3.0-or-later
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
// without a question, so that after any failure the file holds its old bytes
// or the new ones, never a mix (see replaceFileContent in platform/files.h).
// A symbolic link stays a link: the file it leads to is written, and created
// when its folder exists. A file saved over keeps its mode and, when root
// saves it, its owner.
// Throws EFCreateError ("Cannot create file %s") when the folder is missing,
// the target is read-only or no regular file, or neither a new file nor the
// target can be written, with the system's reason added when the name was a
// link ("Cannot create file link.pmd: No such file or directory");
// EFileError ("Cannot write file %s: reason") when writing fails. Nothing has
// changed then.
void savePmdFile(const std::string& fileName, const PmdFields& fields);

} // namespace velkaro
