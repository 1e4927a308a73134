// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/token_file.h"

#include <cstdio>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velkaro::live {

#ifndef _WIN32
// Judges the file and its folder by their mode bits alone; a path that stat() cannot read adds no
// warning.
std::vector<std::string> tokenFileWarnings(const std::string& file) {
    std::vector<std::string> warnings;
    const auto slash = file.find_last_of('/');
    // A bare name lies in the working directory; "/tok" lies in the root, where substr() would
    // give an empty path.
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    // A file of mode 0644 is reported, as 0644 & 077 is 044; a folder of 0755 is not, as 0755 &
    // 022 is 0.
    const struct {
        const std::string& path;
        mode_t open;
        const char* what;
    } checks[] = {{file, 077, "readable by others"}, {folder, 022, "writable by others"}};
    for (const auto& check : checks) {
        struct stat info {};
        if (::stat(check.path.c_str(), &info) == 0 && (info.st_mode & check.open) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
            warnings.push_back("warning: " + check.path + " is " + check.what + " (mode " + mode +
                               "); it guards a Signal K token");
        }
    }
    return warnings;
}
#else
std::vector<std::string> tokenFileWarnings(const std::string&) {
    return {};
}
#endif

} // namespace velkaro::live
