// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velkaro::live {

// A file holding a token that others may read, or a folder of it that
// others may write (and so swap the file): one warning each, by its mode.
// Nothing on Windows, whose files have no such modes.
//   "warning: /home/s/tok is readable by others (mode 0644); it guards a Signal K token"
std::vector<std::string> tokenFileWarnings(const std::string& file);

} // namespace velkaro::live
