// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test; its UTF-8 name is what the program would hold.
class WindowsFiles : public ::testing::Test {
  protected:
    // The process id in the name keeps test programs that run side by side apart. Tests of one
    // process share the name, so the folder is emptied first; remove_all accepts a folder that
    // does not exist yet.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  (L"velkaro-files-" + std::to_wstring(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // A read-only file can withstand deletion on Windows, and one test leaves such a file
        // behind. Attributes therefore go back to normal before remove_all, which throws if
        // something stays.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_);
    }
    // The name is joined as an fs::path, UTF-16 on Windows, and handed back as UTF-8 bytes.
    // u8string() yields char8_t, hence the cast to plain char.
    std::string path(const std::string& name) const {
        const std::u8string utf8 = (folder_ / pathFromUtf8(name)).u8string();
        return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
    }
    // A file that cannot be opened gives an empty string, so comparing with a non-empty text also
    // catches a missing file. Binary mode keeps line ends as they are stored.
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(pathFromUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // bytes are in the file before the next line of a test runs. Existing content is truncated.
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(pathFromUtf8(path), std::ios::binary) << bytes;
    }
    // A set makes the comparison independent of the order in which the folder is listed. Temporary
    // files and subfolders count too, so a forgotten leftover fails the check.
    std::set<std::wstring> names() const {
        std::set<std::wstring> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            found.insert(entry.path().filename().wstring());
        }
        return found;
    }

    fs::path folder_;
};

TEST_F(WindowsFiles, UmlautNamesReachTheSystemAsUtf16) {
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // breaks, the "e" after \x9F and the "b" after \x9C would become part of the escape.
    const std::string name = "Gr\xC3\xB6\xC3\x9F"
                             "e \xC3\x9C"
                             "bung.pmd"; // "Größe Übung.pmd"
    // The first save finds no file and the second finds one; both have to report the same way.
    EXPECT_EQ(replaceFileContent(path(name), "first"), ReplaceWay::replaced);
    EXPECT_EQ(replaceFileContent(path(name), "second"), ReplaceWay::replaced);
    EXPECT_EQ(names(), std::set<std::wstring>{L"Gr\u00F6\u00DFe \u00DCbung.pmd"});
    InputFile file(path(name));
    EXPECT_EQ(file.size(), 6u);
    EXPECT_EQ(file.read(100), "second");
}

TEST_F(WindowsFiles, ReplacingKeepsNothingOfTheOldBytesAndLeavesNoTemporaryFile) {
    // The old content is far longer than the new, so a tail that survived the save would show up
    // in bytesOf.
    put(path("boat.pmd"), std::string(1000, 'x'));
    // This leftover belongs to no running save. Saving boat.pmd has to clear it away, or names()
    // would list two entries.
    put(path(".velkaro-00000000deadbeef.tmp"), "left by a save cut short");
    EXPECT_EQ(replaceFileContent(path("boat.pmd"), "new"), ReplaceWay::replaced);
    EXPECT_EQ(bytesOf(path("boat.pmd")), "new");
    EXPECT_EQ(names(), std::set<std::wstring>{L"boat.pmd"});
}

TEST_F(WindowsFiles, KeepsTheAttributesTheUserGaveTheFile) {
    put(path("boat.pmd"), "old");
    SetFileAttributesW((folder_ / L"boat.pmd").c_str(), FILE_ATTRIBUTE_HIDDEN);
    replaceFileContent(path("boat.pmd"), "new");
    // Only the hidden bit is tested, since Windows may set others, such as archive, by itself.
    const DWORD attributes = GetFileAttributesW((folder_ / L"boat.pmd").c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFiles, WritesInPlaceWhereNoNewFileMayBeMade) {
    put(path("boat.pmd"), std::string(100, 'x'));
    ReplaceOptions noNewFiles;
    // With newFiles off, the bytes must go into the existing file. It shrinks from 100 bytes to 7,
    // so the save also has to cut off the rest. A target that does not exist would need a new file
    // and therefore throws.
    noNewFiles.newFiles = false;
    EXPECT_EQ(replaceFileContent(path("boat.pmd"), "shorter", noNewFiles), ReplaceWay::inPlace);
    EXPECT_EQ(bytesOf(path("boat.pmd")), "shorter");
    EXPECT_THROW(replaceFileContent(path("new.pmd"), "x", noNewFiles), FileFailure);
}

TEST_F(WindowsFiles, RefusesWhatCannotBeSavedAndChangesNothing) {
    put(path("readonly.pmd"), "old");
    SetFileAttributesW((folder_ / L"readonly.pmd").c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(folder_ / L"folder.pmd");
    // Each target has to fail at the create step, before old content is touched. The byte FF can
    // occur nowhere in UTF-8; it is appended after path() has returned, so the fixture's own
    // conversion never sees it.
    struct Row {
        const char* why;
        std::string target;
    } rows[] = {
        {"read-only file", path("readonly.pmd")},
        {"a folder", path("folder.pmd")},
        {"missing folder", path("missing\\boat.pmd")},
        {"no UTF-8", path("bad") + "\xFF.pmd"},
    };
    for (const Row& row : rows) {
        try {
            replaceFileContent(row.target, "new");
            ADD_FAILURE() << row.why << ": saved";
        } catch (const FileFailure& e) {
            EXPECT_EQ(e.step(), FileStep::create) << row.why << ": " << e.what();
        }
    }
    EXPECT_EQ(bytesOf(path("readonly.pmd")), "old");
    EXPECT_EQ(names(), (std::set<std::wstring>{L"folder.pmd", L"readonly.pmd"}));
}

TEST_F(WindowsFiles, LoadingReadsNoMoreThanAskedAndRefusesWhatIsNoFile) {
    put(path("boat.pmd"), "0123456789");
    InputFile file(path("boat.pmd"));
    EXPECT_EQ(file.size(), 10u);
    // Reads continue where the last one stopped: 4 of the 10 bytes, then the remaining 6 although
    // 100 are asked for, then an empty string at the end.
    EXPECT_EQ(file.read(4), "0123");
    EXPECT_EQ(file.read(100), "456789");
    EXPECT_EQ(file.read(1), "");
    fs::create_directory(folder_ / L"folder.pmd");
    // NUL is the Windows null device: a name the system knows, but no file on a disk. It must be
    // refused in the open step like a missing file or a folder.
    for (const std::string& target :
         {path("missing.pmd"), path("folder.pmd"), std::string("NUL")}) {
        try {
            InputFile refused(target);
            ADD_FAILURE() << target << ": opened";
        } catch (const FileFailure& e) {
            EXPECT_EQ(e.step(), FileStep::open) << target;
        }
    }
}

// A save killed while it writes: the helper saves a large file once, and is
// killed as soon as its temporary file has bytes in it.
TEST_F(WindowsFiles, ASaveKilledMidwayLeavesTheOldFile) {
    put(path("boat.pmd"), "old bytes");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The helper program is expected in the same folder as the running test program.
    const fs::path helper = fs::path(self).parent_path() / L"files_save_helper.exe";
    // Quotes keep paths with blanks together as one argument each. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring command =
        L"\"" + helper.wstring() + L"\" \"" + (folder_ / L"boat.pmd").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << GetLastError();
    bool writing = false;
    // With a pause of at least about a millisecond per try, this waits a minute or more before
    // giving up, so a helper that never writes cannot hang the test.
    for (int tries = 0; tries < 60'000 && !writing; ++tries) {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::error_code ignored;
            writing = writing || (entry.path().filename().wstring().starts_with(L".velkaro-") &&
                                  fs::file_size(entry.path(), ignored) > 0);
        }
        if (!writing) {
            Sleep(1);
        }
    }
    TerminateProcess(process.hProcess, 99);
    // TerminateProcess only starts the ending. Without this wait the exit code might not be final
    // and the helper could still hold its files open.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The checks come after the kill and the closing of both handles, because a failing ASSERT
    // leaves the test at once. Status 99 proves that the kill came first: a helper that had
    // already finished would keep its own exit code.
    ASSERT_TRUE(writing) << "the helper never wrote";
    ASSERT_EQ(status, 99u) << "the save ended before the kill";

    EXPECT_EQ(bytesOf(path("boat.pmd")), "old bytes");
    // The next save takes away what the killed one left.
    replaceFileContent(path("boat.pmd"), "new bytes");
    EXPECT_EQ(bytesOf(path("boat.pmd")), "new bytes");
    EXPECT_EQ(names(), std::set<std::wstring>{L"boat.pmd"});
}

} // namespace
} // namespace velkaro
