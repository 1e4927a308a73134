// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/signalk_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

// Checks where the access file is looked for and how server tokens are stored in it and read back.
// storeAccess writes one entry under a server's host and port, and storedAccess finds it again or
// returns nothing. The tests run on real files in a new temporary folder, because the permissions
// left on the file and its folders matter as much as the contents.
class TokenFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the generated name in place of the Xs.
        char name[] = "/tmp/velkaro-access-XXXXXX";
        ASSERT_TRUE(::mkdtemp(name));
        root_ = name;
    }
    void TearDown() override { fs::remove_all(root_); }

    static unsigned mode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
        return info.st_mode & 07777;
    }

    fs::path root_;
};

TEST_F(TokenFile, InTheXdgConfigFolderOrUnderHome) {
    ::setenv("HOME", "/home/skipper", 1);
    ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    EXPECT_EQ(accessFilePath(), "/srv/config/velkaro/signalk-access.json");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored, as XDG says
    EXPECT_EQ(accessFilePath(), "/home/skipper/.config/velkaro/signalk-access.json");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(accessFilePath(), "/home/skipper/.config/velkaro/signalk-access.json");
}

// A file left readable by others (an old copy, a careless edit) and a folder
// open to them are closed before the new token goes in; the other servers'
// tokens stay.
TEST_F(TokenFile, ClosedToOthersAndOneEntryPerServer) {
    const fs::path folder = root_ / "config" / "velkaro";
    const std::string file = (folder / "signalk-access.json").string();
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    std::ofstream(file) << R"({"servers": {"boat.local:3000": {"clientId": "a", "token": "old"}}})";
    ::chmod(file.c_str(), 0644);

    storeAccess(file, "[fd00::1]:3000", {"b", "new"});
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(file), 0600u);
    EXPECT_EQ(storedAccess(file, "boat.local:3000")->token, "old");
    EXPECT_EQ(storedAccess(file, "[fd00::1]:3000")->clientId, "b");
    // The same server again replaces its entry instead of adding a second one.
    storeAccess(file, "boat.local:3000", {"a", "newer"});
    EXPECT_EQ(storedAccess(file, "boat.local:3000")->token, "newer");
    EXPECT_FALSE(storedAccess(file, "other:3000"));
    // A missing file counts as no entry, not as an error.
    EXPECT_FALSE(storedAccess((root_ / "missing.json").string(), "boat.local:3000"));
}

TEST_F(TokenFile, MissingFoldersMadePrivate) {
    const fs::path config = root_ / "new";
    const std::string file = (config / "velkaro" / "signalk-access.json").string();
    // With an empty mask the modes checked below come from storeAccess itself; a mask of 077 would
    // make folders private whatever mode was asked for. The mask belongs to the whole process, so
    // it is put back before the checks.
    const mode_t mask = ::umask(0);
    storeAccess(file, "boat.local:3000", {"a", "t"});
    ::umask(mask);
    EXPECT_EQ(mode(config), 0700u);
    EXPECT_EQ(mode(config / "velkaro"), 0700u);
    EXPECT_EQ(mode(file), 0600u);
}

} // namespace
} // namespace velkaro
