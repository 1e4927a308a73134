// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <bcrypt.h>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

namespace velkaro {

namespace {

// Closes a handle when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so that value marks the
    // empty state here.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        // When nothing is held, no system call is made, so GetLastError() still tells of the
        // CreateFileW whose result was just passed in. replaceFileContent relies on this.
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }
    // Closes now, reporting a failure (a close can fail to write what is left).
    bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

  private:
    HANDLE handle_;
};

// The system's own text for an error code, without the final line break.
std::string reasonFor(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (size > 0 && text != nullptr) {
        // The first call only measures. Since the size is passed explicitly, no terminating null
        // is counted or ends up in the string.
        const int length = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0,
                                               nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(length));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), reason.data(), length,
                            nullptr, nullptr);
    }
    LocalFree(text);
    // The full stop and spaces go as well, so "Access is denied.\r\n" becomes "Access is denied"
    // and fits inside a longer message.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        char code[32];
        std::snprintf(code, sizeof code, "Error %lu", static_cast<unsigned long>(error));
        reason = code;
    }
    return reason;
}

// Callers pass GetLastError() as an argument, so the code is read before unwinding closes any
// handle and could change it.
[[noreturn]] void fail(FileStep step, DWORD error) {
    throw FileFailure(step, reasonFor(error));
}

// UTF-8 as the program holds it to UTF-16 as the system takes it. A text that
// is no UTF-8 names no file.
std::wstring wide(const std::string& utf8, FileStep step) {
    // MultiByteToWideChar rejects a length of zero, so an empty path gets its own error first.
    if (utf8.empty()) {
        fail(step, ERROR_INVALID_NAME);
    }
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        fail(step, ERROR_FILENAME_EXCED_RANGE);
    }
    const int size = static_cast<int>(utf8.size());
    // MB_ERR_INVALID_CHARS makes malformed input fail. Without it, bad bytes would turn into
    // replacement characters and the path would name a different file.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) {
        fail(step, ERROR_NO_UNICODE_TRANSLATION);
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, text.data(), length);
    return text;
}

// Writes from the current file position, so a caller that has read or moved before must go back to
// the start first.
void writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            fail(FileStep::write, GetLastError());
        }
        // A write that succeeds without taking a byte would otherwise repeat this loop forever.
        if (written == 0) {
            fail(FileStep::write, ERROR_DISK_FULL);
        }
        bytes.remove_prefix(written);
    }
}

void writeAndFlush(HANDLE file, std::string_view bytes) {
    writeAll(file, bytes);
    if (!FlushFileBuffers(file)) {
        fail(FileStep::write, GetLastError());
    }
}

// Sets the position and, with `setEnd`, makes the file end there, cutting or extending it. The
// position stays at `offset` afterwards.
void moveTo(HANDLE file, std::uint64_t offset, bool setEnd) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN) || (setEnd && !SetEndOfFile(file))) {
        fail(FileStep::write, GetLastError());
    }
}

// removeLeftovers searches by this prefix and suffix, so names made by randomTemporaryName must
// keep both.
constexpr const wchar_t* kTemporaryPrefix = L".velkaro-";
constexpr const wchar_t* kTemporarySuffix = L".tmp";

// A temporary name nobody can guess: 64 random bits.
std::wstring randomTemporaryName() {
    std::uint64_t random = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&random), sizeof random,
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        fail(FileStep::create, ERROR_GEN_FAILURE);
    }
    wchar_t name[48];
    // Zero padding keeps the length fixed: 9 + 16 + 4 characters and the terminator, 30 of the 48
    // places.
    std::swprintf(name, 48, L"%ls%016llx%ls", kTemporaryPrefix,
                  static_cast<unsigned long long>(random), kTemporarySuffix);
    return name;
}

// Removes what saves into `folder` left when they were cut short. A running
// save holds its temporary file open without sharing it, so Windows refuses
// to delete that one.
void removeLeftovers(const std::filesystem::path& folder) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern =
        (folder / (std::wstring(kTemporaryPrefix) + L"*" + kTemporarySuffix)).wstring();
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // Finding no match also ends here; clearing up is optional and never stops a save.
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // FindFirstFileW has already filled in the first match, so it is handled before asking for the
    // next.
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            0) {
            // The result is ignored on purpose: deletion is expected to fail for a file that a
            // running save holds open.
            DeleteFileW((folder / found.cFileName).wstring().c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The old bytes are held, so that a failed write can put them back.
void writeInPlace(const std::wstring& target, std::string_view bytes) {
    // Share mode 0 makes the open fail while another program has the file open, and keeps others
    // out until the write or its undoing is finished.
    Handle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        fail(FileStep::create, GetLastError());
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) {
        fail(FileStep::create, GetLastError());
    }
    // The whole old content is about to be held in memory, so the limit is checked before
    // allocating.
    if (static_cast<std::uint64_t>(size.QuadPart) > kInPlaceLimit) {
        fail(FileStep::create, ERROR_FILE_TOO_LARGE);
    }
    std::string old(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), old.data(), static_cast<DWORD>(old.size()), &got, nullptr) ||
        got != old.size()) {
        fail(FileStep::create, GetLastError());
    }
    // The space first: a full disk then refuses before a byte has changed.
    if (bytes.size() > old.size()) {
        // This runs before the try block: if it fails, the old bytes are untouched and nothing
        // needs putting back.
        moveTo(file.get(), bytes.size(), true);
    }
    try {
        // Reading the old bytes, and perhaps extending the file, has moved the position away from
        // the start.
        moveTo(file.get(), 0, false);
        writeAll(file.get(), bytes);
        // Drops the tail of a longer old file: with 100 old bytes and 60 new ones, bytes 60 to 99
        // would otherwise remain.
        moveTo(file.get(), bytes.size(), true);
        if (!FlushFileBuffers(file.get())) {
            fail(FileStep::write, GetLastError());
        }
    } catch (const FileFailure&) {
        try {
            moveTo(file.get(), 0, false);
            writeAll(file.get(), old);
            // Cuts off what the longer new content added, so the old size returns along with the
            // old bytes.
            moveTo(file.get(), old.size(), true);
            FlushFileBuffers(file.get());
        } catch (const FileFailure&) {
            // The first failure is the one to tell.
        }
        // The inner handler has ended by now, so this rethrows the failure of the new write, not
        // that of the restore.
        throw;
    }
    if (!file.close()) {
        fail(FileStep::write, GetLastError());
    }
}

} // namespace

std::string followFinalLink(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path given(wide(path, FileStep::create));
    // Only the last name is tested; links among the parent folders leave the path as given. A
    // missing file is no link either, so its path also comes back unchanged.
    if (!fs::is_symlink(given, ignored)) {
        return path;
    }
    // The weak form accepts a link whose target does not exist yet. On an error the result is
    // empty, and the given path is returned instead.
    const fs::path target = fs::weakly_canonical(given, ignored);
    if (target.empty()) {
        return path;
    }
    const std::u8string utf8 = target.u8string();
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
}

ReplaceWay replaceFileContent(const std::string& path, std::string_view bytes,
                              const ReplaceOptions& options) {
    namespace fs = std::filesystem;
    const std::wstring target = wide(path, FileStep::create);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        fail(FileStep::create, ERROR_DIRECTORY);
    }
    // Checked before any writing. It also means that the attributes copied to the new file further
    // down never include read-only.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        fail(FileStep::create, ERROR_ACCESS_DENIED);
    }

    const fs::path targetPath(target);
    const fs::path folder =
        targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(L".");
    const DWORD folderAttributes = GetFileAttributesW(folder.wstring().c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES ||
        (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        fail(FileStep::create, ERROR_PATH_NOT_FOUND);
    }
    removeLeftovers(folder);

    // Shared with no one: no other program reads half a file, and no other
    // save removes it as a leftover.
    const std::wstring temporary = (folder / randomTemporaryName()).wstring();
    Handle file;
    if (options.newFiles) {
        // CREATE_NEW fails if the name is taken, so an existing file is never opened or emptied
        // here.
        file.reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file.valid()) {
        // With `newFiles` off no creation was tried, so access denied is assumed, which leads an
        // existing file to the in-place write.
        const DWORD error = options.newFiles ? GetLastError() : ERROR_ACCESS_DENIED;
        // The folder takes no new file, but the file itself may be writable.
        if (exists && error == ERROR_ACCESS_DENIED) {
            writeInPlace(target, bytes);
            return ReplaceWay::inPlace;
        }
        fail(FileStep::create, error);
    }

    try {
        writeAndFlush(file.get(), bytes);
        if (exists) {
            // The attributes the user gave the old file (hidden, archive) stay.
            FILE_BASIC_INFO basic{};
            // In FILE_BASIC_INFO a zero means "leave as it is", which also covers the time fields.
            // The call's result is ignored, so lost attributes do not fail the save.
            basic.FileAttributes = attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes;
            SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
        }
        // The handle shares nothing, not even deletion, so the move below would be refused while
        // it is open.
        if (!file.close()) {
            fail(FileStep::write, GetLastError());
        }
        // The target's name changes over only here, after the content is flushed and closed; a
        // failure before this leaves the old file as it was.
        if (!MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            fail(FileStep::write, GetLastError());
        }
    } catch (...) {
        // The file must be closed before it can be deleted. If close() already ran, this does
        // nothing.
        file.reset();
        DeleteFileW(temporary.c_str());
        throw;
    }
    return ReplaceWay::replaced;
}

InputFile::InputFile(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
    // Others may go on reading and writing it, as on POSIX.
    Handle file(CreateFileW(wide(path, FileStep::open).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        fail(FileStep::open, GetLastError());
    }
    // A pipe, console or device is no data file, and reading one could wait forever.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        fail(FileStep::open, ERROR_BAD_FILE_TYPE);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) {
        fail(FileStep::open, GetLastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        fail(FileStep::open, ERROR_DIRECTORY);
    }
    // The size comes in two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Ownership passes on only after every check. If the constructor throws earlier, ~InputFile
    // does not run and the local Handle closes the file.
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

InputFile::~InputFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Continues where the previous call stopped. A result shorter than `count` means the end was
// reached: a 10-byte file read by eights gives 8 bytes, then 2, then an empty string.
std::string InputFile::read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, std::size_t{1} << 30));
        DWORD n = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), bytes.data() + got, chunk, &n, nullptr)) {
            fail(FileStep::read, GetLastError());
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    // Removes the zero bytes that were allocated but not filled, so they are not taken for file
    // content.
    bytes.resize(got);
    return bytes;
}

} // namespace velkaro
