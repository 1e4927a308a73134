// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_name.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

// Checks withDefaultExtension on typed names and paths: it adds a dot and the extension unless the
// last component has a dot somewhere after its first character. So ".pmd" becomes ".pmd.pmd",
// while "my boat . v2" stays, whatever follows its dot.
TEST(DefaultExtension, AddedWhenTheLastComponentHasNoDotAfterItsFirstCharacter) {
    struct Row {
        const char* why;
        const char* typed;
        const char* saved;
    } rows[] = {
        {"plain name", "boat", "boat.pmd"},
        {"trailing dot: an empty extension chosen", "boat.", "boat."},
        {"leading dot: a hidden file", ".boat", ".boat.pmd"},
        {"hidden file named like the extension", ".pmd", ".pmd.pmd"},
        {"extension in capitals", "boat.PMD", "boat.PMD"},
        {"another extension", "boat.txt", "boat.txt"},
        {"dot in a folder only", "/home/kim/dir.d/boat", "/home/kim/dir.d/boat.pmd"},
        {"umlauts", "/tmp/Größe Übung", "/tmp/Größe Übung.pmd"},
        {"blanks around a dot", "/tmp/my boat . v2", "/tmp/my boat . v2"},
        {"two dots", "boat..", "boat.."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(withDefaultExtension(row.typed, "pmd"), row.saved) << row.why;
    }
    // With an empty extension not even the dot is added.
    EXPECT_EQ(withDefaultExtension("boat", ""), "boat") << "no default extension";
}

} // namespace
} // namespace velkaro
