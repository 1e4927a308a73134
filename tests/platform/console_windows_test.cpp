// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace velkaro {
namespace {

// The console is the user's shell's: a German cmd.exe in code page 850 must
// not be left in 65001 after velkaro-cli.exe ran in it.
TEST(Console, CodePagesAreRestoredAsFound) {
    if (GetConsoleOutputCP() == 0) {
        AllocConsole();
    }
    if (!SetConsoleOutputCP(850) || !SetConsoleCP(437)) {
        GTEST_SKIP() << "no console whose code pages can be set";
    }
    useUtf8Console();
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
    restoreConsole();
    EXPECT_EQ(GetConsoleOutputCP(), 850u);
    EXPECT_EQ(GetConsoleCP(), 437u);

    // A second call keeps the pages found first, not its own UTF-8.
    useUtf8Console();
    useUtf8Console();
    restoreConsole();
    EXPECT_EQ(GetConsoleOutputCP(), 850u);
}

} // namespace
} // namespace velkaro
