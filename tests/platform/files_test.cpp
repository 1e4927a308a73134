// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"
#include "tests/support/other_user.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using testing::runAsTestUser;
using testing::runInChild;
using testing::testUser;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velkaro-files-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // What a folder holds: each name with its owner and content ("<folder>",
    // "-> target" for the other kinds).
    std::map<std::string, std::string> inventory() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            struct stat info {};
            ::lstat(entry.path().c_str(), &info);
            const std::string what = S_ISDIR(info.st_mode) ? "<folder>"
                                     : S_ISLNK(info.st_mode)
                                         ? "-> " + fs::read_symlink(entry).string()
                                         : read(entry.path());
            found[entry.path().filename().string()] = std::to_string(info.st_uid) + " " + what;
        }
        return found;
    }

    fs::path folder_;
};

const ReplaceOptions kWithoutUnnamedFiles{.unnamedFiles = false};
const ReplaceOptions kInPlace{.newFiles = false};

// In a shared sticky folder, files, folders and links of any temporary-looking
// name that belong to another user neither block a save nor are touched by
// it: root's saves among the test user's, then the test user's among root's.
TEST_F(Files, AnotherUsersTemporaryNamesLeaveEverySaveWorkingAndUntouched) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make files of a second user";
    }
    const uid_t other = testUser();
    fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
    // The 8 digits are the fixed temporary name boat.pmd once had.
    write(path(".velkaro-46f9d42c"), "squatter");
    write(path(".velkaro-0123456789abcdef"), "squatter");
    fs::create_directory(path(".velkaro-ffffffff"));
    fs::create_symlink("boat.pmd", path(".velkaro-aaaaaaaaaaaaaaaa"));
    write(path("boat.pmd"), "old");

    for (const uid_t squatter : {other, uid_t{0}}) {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            ::lchown(entry.path().c_str(), squatter, squatter);
        }
        // The saver's own file: a sticky folder lets no one replace another's.
        const uid_t saver = squatter == 0 ? other : 0;
        ::chown(path("boat.pmd").c_str(), saver, saver);
        std::map<std::string, std::string> before = inventory();
        before.erase("boat.pmd");
        for (const ReplaceOptions& options : {ReplaceOptions{}, kWithoutUnnamedFiles, kInPlace}) {
            const std::string bytes = saver == 0 ? "by root" : "by the test user";
            const auto save = [&] {
                try {
                    replaceFileContent(path("boat.pmd"), bytes, options);
                    return read(path("boat.pmd")) == bytes ? 0 : 1;
                } catch (const FileFailure&) {
                    return 2;
                }
            };
            EXPECT_EQ(saver == 0 ? save() : runAsTestUser(save), 0)
                << "squatter " << squatter << " (1: not saved, 2: refused)";
            std::map<std::string, std::string> after = inventory();
            after.erase("boat.pmd");
            EXPECT_EQ(after, before) << "squatter " << squatter;
        }
    }
}

// A link in a folder that everyone may write (/tmp) is followed only when it
// is the saver's own or the folder owner's, as the kernel's protected-symlinks
// rule has it, since the save reads links itself; elsewhere links are followed.
// A refusal names the link and its owner and leaves every file as it was.
TEST_F(Files, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make links of other users";
    }
    const uid_t saver = testUser();
    const uid_t other = saver - 1; // a third user, who planted the links
    fs::create_directory(path("shared"));
    fs::permissions(path("shared"), fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(path("home"));
    ::chown(path("home").c_str(), saver, saver);
    write(path("home/thesis.txt"), "thesis");
    ::chown(path("home/thesis.txt").c_str(), saver, saver);

    struct Row {
        const char* why;
        const char* link;
        std::string target;
        uid_t owner;
        const char* saved;   // the path the save goes to, relative to the folder
        const char* written; // the file that gets the bytes, or nullptr: refused
    } rows[] = {
        {"another user's link in a sticky folder", "shared/boat.pmd", path("home/thesis.txt"),
         other, "shared/boat.pmd", nullptr},
        {"another user's dangling link creates nothing", "shared/dangling.pmd",
         path("home/.profile"), other, "shared/dangling.pmd", nullptr},
        {"another user's link as a folder on the way", "shared/dir", path("home"), other,
         "shared/dir/thesis.txt", nullptr},
        {"another user's relative link", "shared/relative.pmd", "../home/thesis.txt", other,
         "shared/relative.pmd", nullptr},
        {"the saver's own link", "shared/own.pmd", path("home/thesis.txt"), saver, "shared/own.pmd",
         "home/thesis.txt"},
        {"the folder owner's link", "shared/roots.pmd", path("home/thesis.txt"), 0,
         "shared/roots.pmd", "home/thesis.txt"},
        {"another user's link in the saver's own folder", "home/link.pmd", "thesis.txt", other,
         "home/link.pmd", "home/thesis.txt"},
    };
    for (const Row& row : rows) {
        fs::create_symlink(row.target, path(row.link));
        ::lchown(path(row.link).c_str(), row.owner, row.owner);
        write(path("home/thesis.txt"), "thesis");
        const auto before = inventory();
        const std::string refusal = "the link " + path(row.link) + " belongs to user " +
                                    std::to_string(other) +
                                    ", and another user's link in a shared folder is not followed";
        const int result = runAsTestUser([&] {
            try {
                replaceFileContent(followFinalLink(path(row.saved)), "saved");
                return 0;
            } catch (const FileFailure& e) {
                return e.step() == FileStep::create && e.what() == refusal ? 1 : 2;
            }
        });
        EXPECT_EQ(result, row.written ? 0 : 1) << row.why << " (2: another failure)";
        EXPECT_EQ(read(path("home/thesis.txt")),
                  row.written && std::string(row.written) == "home/thesis.txt" ? "saved" : "thesis")
            << row.why;
        EXPECT_FALSE(fs::exists(path("home/.profile"))) << row.why;
        if (!row.written) {
            EXPECT_EQ(inventory(), before) << row.why;
        }
        fs::remove(path(row.link));
    }
}

// A sticky folder refuses to let anyone but the owner replace a file, even
// one that others may write: the save goes in place, as in a read-only
// folder, and the file keeps its owner.
TEST_F(Files, AnotherUsersWritableFileInAStickyFolderIsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make files of a second user";
    }
    const uid_t other = testUser() - 1;
    fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
    write(path("boat.pmd"), "old bytes, longer than the new");
    ::chown(path("boat.pmd").c_str(), other, other);
    ::chmod(path("boat.pmd").c_str(), 0666);
    for (const ReplaceOptions& options : {ReplaceOptions{}, kWithoutUnnamedFiles}) {
        const int result = runAsTestUser([&] {
            try {
                return replaceFileContent(path("boat.pmd"), "new", options) == ReplaceWay::inPlace
                           ? 0
                           : 1;
            } catch (const FileFailure&) {
                return 2;
            }
        });
        EXPECT_EQ(result, 0) << "1: replaced, 2: refused";
        EXPECT_EQ(inventory(), (std::map<std::string, std::string>{
                                   {"boat.pmd", std::to_string(other) + " new"}}));
        write(path("boat.pmd"), "old bytes, longer than the new");
    }
}

// A leftover is removed only when no running save holds it.
TEST_F(Files, ALeftoverIsRemovedUnlessARunningSaveHoldsIt) {
    write(path(".velkaro-1111111111111111"), "left by a kill");
    write(path(".velkaro-2222222222222222"), "being written");
    const int held = ::open(path(".velkaro-2222222222222222").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    replaceFileContent(path("boat.pmd"), "new", kWithoutUnnamedFiles);
    ::close(held);
    EXPECT_EQ(inventory(),
              (std::map<std::string, std::string>{
                  {".velkaro-2222222222222222", std::to_string(::geteuid()) + " being written"},
                  {"boat.pmd", std::to_string(::geteuid()) + " new"}}));
}

// Without unnamed files, two saves of one file at once each use a name of
// their own: every save succeeds and the file is always one whole version.
TEST_F(Files, TwoSavesAtOnceWithoutUnnamedFilesNeverShowAMix) {
    const std::string file = path("boat.pmd");
    const std::string first(65536, 'a');
    const std::string second(65536, 'b');
    write(file, first);
    const auto saver = [&](const std::string& bytes) {
        return [&file, &bytes] {
            for (int i = 0; i < 300; ++i) {
                try {
                    replaceFileContent(file, bytes, kWithoutUnnamedFiles);
                } catch (const FileFailure&) {
                    return 1;
                }
            }
            return 0;
        };
    };
    std::fflush(nullptr);
    const pid_t one = ::fork();
    if (one == 0) {
        ::_exit(saver(first)());
    }
    const pid_t two = ::fork();
    if (two == 0) {
        ::_exit(saver(second)());
    }
    int mixed = 0;
    int running = 2;
    std::map<pid_t, int> status;
    while (running > 0) {
        const std::string seen = read(file);
        mixed += seen != first && seen != second;
        int code = 0;
        for (const pid_t child : {one, two}) {
            if (!status.count(child) && ::waitpid(child, &code, WNOHANG) == child) {
                status[child] = code;
                --running;
            }
        }
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(status[one], 0);
    EXPECT_EQ(status[two], 0);
    EXPECT_EQ(inventory().size(), 1u);
}

// In place, a write that fails part-way puts the old bytes back; what is too
// large to hold in memory is refused before anything is written.
TEST_F(Files, AFailedWriteInPlaceKeepsTheOldFile) {
    const std::string file = path("boat.pmd");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct Row {
        const char* why;
        std::uintmax_t oldSize; // of 'o's, sparse beyond 4096
        rlim_t limit;
        const char* reason;
    } rows[] = {
        {"file size limit part-way", 1000, 4096, "File too large"},
        {"old file too large to hold", kInPlaceLimit + 1, saved.rlim_cur,
         "the folder takes no new file, and a file over 16 MiB is not written over in place"},
    };
    for (const Row& row : rows) {
        write(file, std::string(std::min<std::uintmax_t>(row.oldSize, 4096), 'o'));
        fs::resize_file(file, row.oldSize);
        const std::string old = read(file);
        rlimit small = saved;
        small.rlim_cur = row.limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            replaceFileContent(file, std::string(100000, 'n'), kInPlace);
            ADD_FAILURE() << row.why << ": saved";
        } catch (const FileFailure& e) {
            EXPECT_EQ(e.step(), FileStep::write) << row.why;
            EXPECT_STREQ(e.what(), row.reason) << row.why;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(read(file) == old) << row.why;
    }
}

// A file system with no free inode takes no temporary file: the save goes in
// place, and a text larger than the free space is refused with the old file
// intact.
TEST_F(Files, AFullFileSystemKeepsTheOldFileInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount a small file system";
    }
    const std::string file = path("small/boat.pmd");
    fs::create_directory(path("small"));
    const int result = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", path("small").c_str(), "tmpfs", 0, "size=16k,nr_inodes=2") != 0) {
            return 77;
        }
        write(file, std::string(4096, 'o'));
        int found = 0;
        try {
            replaceFileContent(file, std::string(40000, 'n'));
            found |= 1;
        } catch (const FileFailure& e) {
            found |= std::strcmp(e.what(), "No space left on device") == 0 ? 0 : 2;
        }
        found |= read(file) == std::string(4096, 'o') ? 0 : 4;
        try {
            found |= replaceFileContent(file, "new") == ReplaceWay::inPlace ? 0 : 8;
        } catch (const FileFailure&) {
            found |= 16;
        }
        found |= read(file) == "new" ? 0 : 32;
        return found;
    });
    if (result == 77) {
        GTEST_SKIP() << "no tmpfs could be mounted here";
    }
    EXPECT_EQ(result, 0) << "1: saved, 2: other reason, 4: old file changed, 8: not in place, "
                            "16: small save refused, 32: small save lost";
}

} // namespace
} // namespace velkaro
