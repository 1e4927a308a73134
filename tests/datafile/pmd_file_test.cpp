#include "datafile/pmd_file.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

const PmdFields kZeros{"0", "0", "0", "0", "0"};
const std::string kZerosBytes("\x01\0\0\0"
                              "0"
                              "\x01\0\0\0"
                              "0"
                              "\x01\0\0\0"
                              "0"
                              "\x01\0\0\0"
                              "0"
                              "\x01\0\0\0"
                              "0",
                              25);

class PmdFile : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velkaro-pmd-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Only the given names are in the folder: no temporary file is left behind.
    void expectFolderHolds(std::set<std::string> names) const {
        std::set<std::string> present;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            present.insert(entry.path().filename().string());
        }
        EXPECT_EQ(present, names);
    }

    fs::path folder_;
};

TEST_F(PmdFile, SaveWritesTheRecordsAndLoadReadsThemBack) {
    const std::string file = path("boat.pmd");
    savePmdFile(file, kZeros);
    EXPECT_EQ(read(file), kZerosBytes);
    const PmdFields awkward{"", "Größe €", std::string(100000, '7'), "1.5", "abc"};
    savePmdFile(file, awkward);
    EXPECT_EQ(loadPmdFile(file), awkward);
    expectFolderHolds({"boat.pmd"});
}

TEST_F(PmdFile, OverwriteReplacesWholeContentAndKeepsPermissions) {
    const std::string file = path("boat.pmd");
    write(file, std::string(1000, 'x'));
    ::chmod(file.c_str(), 0640);
    savePmdFile(file, kZeros);
    EXPECT_EQ(read(file), kZerosBytes);
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PmdFile, SaveThroughALinkReplacesTheLinkedFile) {
    const std::string file = path("real.pmd");
    write(file, "old");
    fs::create_symlink(file, path("link.pmd"));
    savePmdFile(path("link.pmd"), kZeros);
    EXPECT_TRUE(fs::is_symlink(path("link.pmd")));
    EXPECT_EQ(read(file), kZerosBytes);
}

TEST_F(PmdFile, UncreatableTargetsAreRefusedAndChangeNothing) {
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
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + row.file) << row.why;
        }
    }
    EXPECT_EQ(read(readOnly), "old");
    expectFolderHolds({"readonly.pmd", "folder.pmd"});
}

TEST_F(PmdFile, UnwritableFolderIsRefused) {
    fs::create_directory(path("locked"));
    const std::string file = path("locked/boat.pmd");
    ::chmod(path("locked").c_str(), 0555);
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    EXPECT_THROW(savePmdFile(file, kZeros), EFCreateError);
}

TEST_F(PmdFile, FailedWriteKeepsTheOldFile) {
    const std::string file = path("boat.pmd");
    write(file, kZerosBytes);
    // A file size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(savePmdFile(file, {std::string(100000, '1'), "", "", "", ""}), EFileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(read(file), kZerosBytes);
    expectFolderHolds({"boat.pmd"});
}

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

TEST_F(PmdFile, LoadRefusesATruncatedFile) {
    const std::string file = path("short.pmd");
    write(file, kZerosBytes.substr(0, 23));
    EXPECT_THROW(loadPmdFile(file), EFileError);
}

} // namespace
} // namespace velkaro
