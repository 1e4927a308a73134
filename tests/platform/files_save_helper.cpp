// SPDX-License-Identifier: GPL-3.0-or-later
// Saves 512 MiB to the file its argument names, for a test that kills it
// midway.
#include "platform/files.h"
#include "platform/system.h"

#include <string>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = velkaro::programArguments(argc, argv);
    if (arguments.size() != 1) {
        return 2;
    }
    velkaro::replaceFileContent(arguments[0], std::string(std::size_t{512} << 20, 'n'));
    return 0;
}
