// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/token_store.h"
#include "tests/support/other_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace velkaro::live {
namespace {

namespace fs = std::filesystem;

// Runs the token store against real files in a temporary folder that each test gets for itself and
// that is removed afterwards. The tests go through storeAccess() and storedAccess() and then look
// at the disk: which files are there, what they hold and with what permissions. They cover
// programs storing at the same time, files that cannot be read, links in place of the folder or
// file, and what a later store keeps of an earlier one.
class TokenStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/velkaro-tokens-XXXXXX";
        ASSERT_TRUE(::mkdtemp(name));
        root_ = name;
        // Just the path is set here. The folder does not exist yet, so the first store has to
        // create it unless a test does so before.
        folder_ = root_ / "velkaro";
        file_ = (folder_ / "signalk-access.json").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // lstat looks at a link itself where stat would follow it. The mask removes the file type and
    // leaves the permission bits, so the result compares directly with values such as 0600.
    static unsigned mode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    // The names end in a part that changes with the time, so they are found by their beginning.
    // The folder must exist, or the iterator throws.
    std::vector<fs::path> asides() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("signalk-access.json.corrupt-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path root_;
    fs::path folder_;
    std::string file_;
};

// Eight programs asking at once for eight servers, five rounds: each one's
// read, change and write waits for the others, so every token is kept.
TEST_F(TokenStore, EightStoringAtOnceKeepEveryToken) {
    constexpr int kPrograms = 8;
    constexpr int kRounds = 5;
    std::vector<pid_t> children;
    // fork copies output still waiting in stdio buffers. Emptying them first keeps a child from
    // writing the parent's text a second time.
    std::fflush(nullptr);
    for (int program = 0; program < kPrograms; ++program) {
        // Real processes, not threads, so the store's waiting has to work between programs.
        const pid_t child = ::fork();
        // The child leaves through _exit on both paths. Returning from here would carry it on into
        // the rest of the test and into TearDown, which deletes the folder the others still use. A
        // failed check inside a child would not reach the parent's test result, so an exception is
        // passed on as exit status 1.
        if (child == 0) {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    storeAccess(file_, "boat-" + std::to_string(program) + ":3000",
                                {"id", "token-" + std::to_string(round), ""});
                } catch (const std::exception&) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal has no exit status, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each program writes under its own server name, so a missing entry means that another program
    // wrote back a file it had read too early. The last of the five rounds leaves token-4.
    for (int program = 0; program < kPrograms; ++program) {
        const auto kept = storedAccess(file_, "boat-" + std::to_string(program) + ":3000");
        ASSERT_TRUE(kept) << "server " << program << " lost";
        EXPECT_EQ(kept->token, "token-" + std::to_string(kRounds - 1));
    }
    // One entry is the token file itself: no lock, temporary or set-aside file may stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A file that cannot be read is named in a warning: reading gives no token,
// storing keeps it aside under a name with the time and starts a new one.
TEST_F(TokenStore, ACorruptFileIsKeptAsideAndNamed) {
    // `problem` is the text between "cannot be read: " and whatever the warning adds. In the first
    // row, byte 65, counted from one, is the "}" right after the trailing comma, where another
    // member was due.
    struct Row {
        const char* why;
        std::string content;
        const char* problem;
    } rows[] = {
        {"trailing comma of a hand edit",
         R"({"servers": {"boat.local:3000": {"clientId": "a", "token": "t"},}})",
         "no JSON, at byte 65"},
        {"a million levels of nesting", std::string(1000000, '['), "nested deeper than 16 levels"},
        {"servers no object", R"({"servers": []})", "not the token file's layout"},
        {"no object", "[]", "not the token file's layout"},
        {"over a mebibyte", "{\"pad\": \"" + std::string(1 << 20, 'x') + "\"}", "it is over 1 MiB"},
    };
    for (const Row& row : rows) {
        fs::create_directories(folder_);
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the store reads it.
        std::ofstream(file_, std::ios::binary) << row.content;
        std::vector<std::string> warnings;
        const auto warn = [&](const std::string& warning) { warnings.push_back(warning); };

        EXPECT_FALSE(storedAccess(file_, "boat.local:3000", warn)) << row.why;
        ASSERT_EQ(warnings.size(), 1u) << row.why;
        EXPECT_EQ(warnings[0], file_ + " cannot be read: " + row.problem) << row.why;

        // Storing for another server still has to read the broken file first, which brings the
        // second warning.
        storeAccess(file_, "other:3000", {"b", "new", ""}, warn);
        const auto kept = asides();
        ASSERT_EQ(kept.size(), 1u) << row.why;
        // Compared inside EXPECT_TRUE, so a mismatch does not print two contents of a million
        // bytes.
        EXPECT_TRUE(read(kept[0]) == row.content) << row.why;
        ASSERT_EQ(warnings.size(), 2u) << row.why;
        EXPECT_EQ(warnings[1], file_ + " cannot be read: " + row.problem + "; it is kept as " +
                                   kept[0].string() + ", and a new one is started")
            << row.why;
        // The new file reads without a further warning, so the count stays at two.
        EXPECT_EQ(storedAccess(file_, "other:3000", warn)->token, "new") << row.why;
        EXPECT_EQ(warnings.size(), 2u) << row.why;
        // Takes the set-aside file along; otherwise the next row would find two of them.
        fs::remove_all(folder_);
    }
}

// A link as the folder or as the file is refused: neither it nor what it
// leads to is changed (no chmod through it).
TEST_F(TokenStore, ALinkAsTheFolderOrTheFileIsRefused) {
    // The target gets fixed modes that differ from the 0600 of a token file, so a chmod that
    // followed the link would show up below.
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    std::ofstream(elsewhere / "shared.json") << "{}";
    ::chmod((elsewhere / "shared.json").c_str(), 0644);
    struct Row {
        const char* why;
        fs::path link;
        fs::path target;
        const char* reason;
    } rows[] = {
        {"the folder a link", folder_, elsewhere, " is a link"},
        {"the file a link", folder_ / "signalk-access.json", elsewhere / "shared.json",
         "it is a link"},
    };
    for (const Row& row : rows) {
        fs::create_directories(folder_.parent_path());
        // The folder must be real when the file is the link, and must be absent when the folder
        // is, because create_symlink fails on a name already taken.
        if (row.link != folder_) {
            fs::create_directories(folder_);
        }
        fs::create_symlink(row.target, row.link);
        try {
            storeAccess(file_, "boat.local:3000", {"a", "t", ""});
            ADD_FAILURE() << row.why << ": stored";
        } catch (const std::runtime_error& e) {
            // The end of the message is compared, since the text before it differs from row to
            // row.
            EXPECT_TRUE(std::string(e.what()).ends_with(row.reason)) << row.why << ": " << e.what();
        }
        EXPECT_EQ(mode(elsewhere), 0755u) << row.why;
        EXPECT_EQ(mode(elsewhere / "shared.json"), 0644u) << row.why;
        EXPECT_EQ(read(elsewhere / "shared.json"), "{}") << row.why;
        // A store that went through the linked folder would have created its file here.
        EXPECT_FALSE(fs::exists(elsewhere / "signalk-access.json")) << row.why;
        // This removes the link and not its target, so the next row finds `elsewhere` unchanged.
        fs::remove(row.link);
        fs::remove_all(folder_);
    }
}

// A fingerprint kept on first use stays when the token is renewed, and an
// entry may hold it without a token (a server without security).
TEST_F(TokenStore, TheCertificateStaysWithTheServer) {
    const std::string fingerprint = "3F:A0:9C";
    storeAccess(file_, "10.0.0.5:3443", {"", "", fingerprint});
    auto kept = storedAccess(file_, "10.0.0.5:3443");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->token, "");
    EXPECT_EQ(kept->certificate, fingerprint);
    // A store that brings no fingerprint keeps the one on file, while the next one brings AA:BB
    // and replaces it.
    storeAccess(file_, "10.0.0.5:3443", {"id", "token", ""});
    kept = storedAccess(file_, "10.0.0.5:3443");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->token, "token");
    EXPECT_EQ(kept->certificate, fingerprint);
    storeAccess(file_, "10.0.0.5:3443", {"id", "token", "AA:BB"});
    EXPECT_EQ(storedAccess(file_, "10.0.0.5:3443")->certificate, "AA:BB");
    // The key is host and port together: the same port on another host finds nothing.
    EXPECT_FALSE(storedAccess(file_, "10.0.0.6:3443"));
    EXPECT_EQ(mode(file_), 0600u);
}

} // namespace
} // namespace velkaro::live
