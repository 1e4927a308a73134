// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_name.h"

namespace velkaro {

// Finds where the last path component starts, then searches only that part for a dot.
std::string withDefaultExtension(const std::string& name, const std::string& extension) {
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // For "dir/", start + 1 lies past the end; find then returns npos, giving "dir/.pmd".
    if (extension.empty() || name.find('.', start + 1) != std::string::npos) {
        return name;
    }
    return name + "." + extension;
}

} // namespace velkaro
