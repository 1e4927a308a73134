// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/pmd_file.h"
#include "platform/exceptions.h"
#include "tests/support/other_user.h"
#include "tests/support/pmd_examples.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

// Checks savePmdFile and loadPmdFile against a real folder, made before each test and removed
// after it. The save tests cover what must survive an overwrite (permissions, owner, links and,
// when a write fails, the old content) and that no temporary file stays behind. The load tests
// cover what is refused and how little of a huge file is read. Some tests change process-wide
// state, such as a size limit or the user, and put it back before they check the results.
const PmdFields& kZeros = testing::kStartTexts;
const std::string& kZerosBytes = testing::kStartFile;

// Bytes this process has read so far, by any read call; absent where the
// system does not count them.
std::optional<std::uint64_t> bytesReadSoFar() {
    // Each line there is a name with a colon and a number, which the two reads in the loop pick
    // apart. If the file cannot be opened, the first read fails and the result is absent.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t count = 0;
    while (io >> key >> count) {
        // rchar counts what read calls delivered, also from the page cache, so data just written
        // by the test is not missed.
        if (key == "rchar:") {
            return count;
        }
    }
    return std::nullopt;
}

using testing::runAsTestUser;
using testing::testUser;

class PmdFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("velkaro-pmd-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Entries cannot be removed from a folder without write permission, so the owner's rights
        // are added first. This reaches the outer folder only; a test that locks a subfolder has
        // to unlock it itself.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static std::string read(const std::string& file) {
        // A file that cannot be opened reads as an empty string, so a missing file shows up as a
        // difference in content.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& file, const std::string& bytes) {
        // Opening truncates an existing file, and the temporary stream closes at the end of the
        // statement, so the bytes are there for the next call.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Only the given names are in the folder: no temporary file is left behind.
    void expectFolderHolds(std::set<std::string> names, const std::string& sub = ".") const {
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(folder_ / sub)) {
            present.insert(entry.path().filename().string());
        }
        // Whole sets are compared: a left-over temporary file fails the check just as a missing
        // file does.
        EXPECT_EQ(present, names);
    }

    fs::path folder_;
};

TEST_F(PmdFile, SaveWritesTheRecordsAndLoadReadsThemBack) {
    const std::string file = path("boat.pmd");
    savePmdFile(file, kZeros);
    EXPECT_EQ(read(file), kZerosBytes);
    // An empty field, non-ASCII letters, a long text and texts that are no plain numbers, saved
    // over the existing file.
    const PmdFields awkward{"", "Größe €", std::string(100000, '7'), "1.5", "abc"};
    savePmdFile(file, awkward);
    EXPECT_EQ(loadPmdFile(file), awkward);
    expectFolderHolds({"boat.pmd"});
}

TEST_F(PmdFile, OverwriteReplacesWholeContentAndKeepsPermissions) {
    const std::string file = path("boat.pmd");
    // Longer than the new content, so any old bytes left at the end would show in the comparison.
    write(file, std::string(1000, 'x'));
    ::chmod(file.c_str(), 0640);
    savePmdFile(file, kZeros);
    EXPECT_EQ(read(file), kZerosBytes);
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The mask drops the file type bits. A replacement file created with default rights would
    // usually not have 0640, so the mode must be carried over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PmdFile, SaveThroughALinkReplacesTheLinkedFile) {
    const std::string file = path("real.pmd");
    write(file, "old");
    fs::create_symlink(file, path("link.pmd"));
    savePmdFile(path("link.pmd"), kZeros);
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // real.pmd old.
    EXPECT_TRUE(fs::is_symlink(path("link.pmd")));
    EXPECT_EQ(read(file), kZerosBytes);
}

// A link whose file is missing: the file is created where the link leads, as
// an editor would, or the save is refused with the system's reason; the link
// stays a link either way.
TEST_F(PmdFile, SaveThroughADanglingLinkCreatesItsTargetOrSaysWhyNot) {
    fs::create_directory(path("sub"));
    // A relative target counts from the link's folder, not from the working directory of the
    // process.
    fs::create_symlink("sub/new.pmd", path("relative.pmd"));
    fs::create_symlink(path("missing/new.pmd"), path("into-missing.pmd"));
    // The first link leads to a second one, so following a single step would replace chain-2.pmd
    // instead of creating sub/end.pmd.
    fs::create_symlink("chain-2.pmd", path("chain-1.pmd"));
    fs::create_symlink("sub/end.pmd", path("chain-2.pmd"));
    fs::create_symlink("loop.pmd", path("loop.pmd"));
    struct Row {
        const char* why;
        const char* link;
        std::optional<std::string> created; // else the refusal's reason
        const char* reason;
    } rows[] = {
        {"relative link into an existing folder", "relative.pmd", path("sub/new.pmd"), ""},
        {"link into a missing folder", "into-missing.pmd", std::nullopt,
         "No such file or directory"},
        {"chain of two links", "chain-1.pmd", path("sub/end.pmd"), ""},
        {"link to itself", "loop.pmd", std::nullopt, "Too many levels of symbolic links"},
    };
    for (const Row& row : rows) {
        const std::string link = path(row.link);
        try {
            savePmdFile(link, kZeros);
            EXPECT_TRUE(row.created) << row.why << ": saved";
            // When a save that should be refused succeeds, created is empty; value_or then reads
            // through the link instead of dereferencing an empty optional.
            EXPECT_EQ(read(row.created.value_or(link)), kZerosBytes) << row.why;
        } catch (const EFCreateError& e) {
            EXPECT_FALSE(row.created) << row.why << ": " << e.what();
            // The message names the link as the caller gave it, not the resolved target, and ends
            // with the system's reason.
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + link + ": " + row.reason)
                << row.why;
        }
        EXPECT_TRUE(fs::is_symlink(link)) << row.why;
    }
    // The save must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(path("missing")));
}

TEST_F(PmdFile, UncreatableTargetsAreRefusedAndChangeNothing) {
    // The folder around it is writable, so renaming a new file over this one would succeed; the
    // refusal has to come from the file's own mode.
    const std::string readOnly = path("readonly.pmd");
    write(readOnly, "old");
    ::chmod(readOnly.c_str(), 0444);
    fs::create_directory(path("folder.pmd"));
    struct Row {
        const char* why;
        std::string file;
    } rows[] = {
        {"read-only file", readOnly},
        {"missing folder", path("missing/boat.pmd")},
        {"a folder", path("folder.pmd")},
    };
    for (const Row& row : rows) {
        try {
            savePmdFile(row.file, kZeros);
            ADD_FAILURE() << row.why << ": saved";
        } catch (const EFCreateError& e) {
            // Unlike for dangling links, the message here ends after the file name.
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + row.file) << row.why;
        }
    }
    EXPECT_EQ(read(readOnly), "old");
    expectFolderHolds({"readonly.pmd", "folder.pmd"});
}

// A folder that takes no new file still lets its writable files be saved
// over, in place; what cannot be created stays refused.
TEST_F(PmdFile, UnwritableFolderTakesOnlyItsWritableFiles) {
    fs::create_directory(path("locked"));
    const std::string writable = path("locked/boat.pmd");
    const std::string readOnly = path("locked/readonly.pmd");
    const std::string missing = path("locked/new.pmd");
    write(writable, std::string(1000, 'x'));
    write(readOnly, "old");
    ::chmod(readOnly.c_str(), 0444);
    for (const std::string& name : {path("locked"), writable, readOnly}) {
        // The test user must own these entries for the owner's mode bits to apply to it. A group
        // of -1 leaves the group unchanged.
        ASSERT_EQ(::chown(name.c_str(), testUser(), static_cast<gid_t>(-1)), 0) << name;
    }
    ::chmod(path("locked").c_str(), 0555);
    // The result is a sum of flags: 5, for instance, would mean that the in-place save failed and
    // that a message was wrong.
    const int faults = runAsTestUser([&] {
        int found = 0;
        try {
            savePmdFile(writable, testing::kCommaAndEmptyTexts);
        } catch (const std::exception&) {
            found |= 1;
        }
        for (const std::string& name : {missing, readOnly}) {
            try {
                savePmdFile(name, kZeros);
                // Reached only when the save did not throw, which is the fault for both of these
                // files.
                found |= 2;
            } catch (const EFCreateError& e) {
                found |= std::string(e.what()) == "Cannot create file " + name ? 0 : 4;
            }
        }
        return found;
    });
    ::chmod(path("locked").c_str(), 0755);
    EXPECT_EQ(faults, 0) << "1: in-place save failed, 2: saved, 4: wrong message";
    // The file held 1000 bytes before, so equality also shows that saving in place cut off the old
    // tail.
    EXPECT_EQ(read(writable), testing::kCommaAndEmptyFile);
    EXPECT_EQ(read(readOnly), "old");
    expectFolderHolds({"boat.pmd", "readonly.pmd"}, "locked");
}

TEST_F(PmdFile, RootSavingOverAnotherUsersFileKeepsItsOwner) {
    // Giving a file to another user needs root, so without it the situation cannot be set up.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can save over another user's file";
    }
    const std::string file = path("boat.pmd");
    write(file, "old");
    const uid_t other = testUser();
    // The same number serves as user and group, so a save that kept only one of them would be
    // noticed.
    ASSERT_EQ(::chown(file.c_str(), other, other), 0);
    ::chmod(file.c_str(), 0640);
    savePmdFile(file, kZeros);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other);
    EXPECT_EQ(info.st_gid, other);
    // The wider mask also covers the set-id and sticky bits, which must not appear through the
    // save.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(read(file), kZerosBytes);
}

TEST_F(PmdFile, SavesTheLongestLegalNameAndCleansAfterAnInterruptedSave) {
    // 255 bytes is the usual limit for one file name, so a temporary name made by adding to this
    // one would be too long. The name used below has a fixed length of 17 characters.
    const std::string longest = std::string(251, 'b') + ".pmd"; // 255 bytes
    savePmdFile(path(longest), kZeros);
    EXPECT_EQ(read(path(longest)), kZerosBytes);
    // What a save of boat.pmd cut short by a kill would have left (FNV-1a of
    // "boat.pmd" is 46f9d42c); the next save of that file removes it.
    write(path(".velkaro-46f9d42c"), "partial");
    // The left-over must neither block this save nor end up in the file.
    write(path("boat.pmd"), "old");
    savePmdFile(path("boat.pmd"), kZeros);
    EXPECT_EQ(read(path("boat.pmd")), kZerosBytes);
    expectFolderHolds({longest, "boat.pmd"});
}

TEST_F(PmdFile, FailedWriteKeepsTheOldFile) {
    const std::string file = path("boat.pmd");
    write(file, kZerosBytes);
    // A file size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // By default SIGXFSZ would end the process; with the signal ignored, the write returns an
    // error that the save can report.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, since without privileges a process
    // could not raise it again.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The file would need 100,000 + 5 * 4 = 100,020 bytes and is stopped at 4,096, after part of
    // it has been written.
    EXPECT_THROW(savePmdFile(file, {std::string(100000, '1'), "", "", "", ""}), EFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(read(file), kZerosBytes);
    // The partly written temporary file must be gone as well.
    expectFolderHolds({"boat.pmd"});
}

// A plain open of a pipe for reading waits until someone writes to it, so the load must refuse it
// without hanging. A folder can be opened for reading on Linux, so a successful open is no proof
// of a regular file.
TEST_F(PmdFile, LoadRefusesWhatItCannotOpen) {
    ::mkfifo(path("pipe").c_str(), 0600);
    fs::create_directory(path("folder"));
    for (const std::string& file : {path("missing.pmd"), path("pipe"), path("folder")}) {
        try {
            loadPmdFile(file);
            ADD_FAILURE() << file << ": loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + file);
        }
    }
}

// A large file is read only as far as its five records go, and a length
// beyond its end is refused before anything is read or reserved for it.
TEST_F(PmdFile, LoadReadsOnlyTheFiveRecordsOfAGigabyteFile) {
    const std::string file = path("big.pmd");
    struct Row {
        const char* why;
        std::string start;
        // Absent when the file must be refused; fault then holds the end of the message.
        std::optional<PmdFields> fields;
        const char* fault;
    } rows[] = {
        {"five records, then zeros", testing::kCommaAndEmptyFile, testing::kCommaAndEmptyTexts, ""},
        {"zeros only: five empty records", "", PmdFields{"", "", "", "", ""}, ""},
        {"first length 2^31 - 1", "\xFF\xFF\xFF\x7F", std::nullopt,
         "record 1 is cut off after 1073741820 of its 2147483647 bytes"},
    };
    for (const Row& row : rows) {
        // This also cuts the gigabyte of the row before back to the new start, so nothing carries
        // over.
        write(file, row.start);
        // The added part reads as zeros, and four zeros are the length of an empty record. For the
        // last row, 2^30 - 4 = 1073741820 bytes remain after the first length.
        fs::resize_file(file, std::uintmax_t{1} << 30); // sparse: takes no disk
        const std::optional<std::uint64_t> before = bytesReadSoFar();
        try {
            // If a file that should be refused loads, the comparison with the absent fields fails,
            // so no separate check is needed.
            EXPECT_EQ(loadPmdFile(file), row.fields) << row.why;
        } catch (const EFileError& e) {
            EXPECT_FALSE(row.fields) << row.why << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "'" + file + "' is not a prop-motor data file: " + row.fault);
        }
        // Compared only when both counts exist, so the test still runs where the system offers
        // none.
        if (const std::optional<std::uint64_t> after = bytesReadSoFar(); before && after) {
            // The margin of 64 KiB leaves room for buffered reading and for reading the counter
            // itself, yet is far below the gigabyte.
            EXPECT_LT(*after - *before, 65536u) << row.why;
        }
    }
}

TEST_F(PmdFile, LoadRefusesATruncatedFile) {
    const std::string file = path("short.pmd");
    // 23 of 25 bytes: the cut falls inside the length of record 5, after 3 of its 4 bytes.
    write(file, kZerosBytes.substr(0, 23));
    EXPECT_THROW(loadPmdFile(file), EFileError);
}

} // namespace
} // namespace velkaro
