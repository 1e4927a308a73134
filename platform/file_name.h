// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velkaro {

// The name a save dialog returns for a typed name: ".extension" is added when
// the name's last component has no dot after its first character. A leading
// dot marks a hidden file, not an extension; a trailing dot is an extension
// the user chose to leave empty, so nothing is added to it.
//   withDefaultExtension("boat", "pmd")        -> "boat.pmd"
//   withDefaultExtension("boat.", "pmd")       -> "boat."
//   withDefaultExtension(".boat", "pmd")       -> ".boat.pmd"
//   withDefaultExtension(".pmd", "pmd")        -> ".pmd.pmd"
//   withDefaultExtension("boat.PMD", "pmd")    -> "boat.PMD"
//   withDefaultExtension("dir.d/boat", "pmd")  -> "dir.d/boat.pmd"
//   withDefaultExtension("boat", "")           -> "boat"
std::string withDefaultExtension(const std::string& name, const std::string& extension);

} // namespace velkaro
