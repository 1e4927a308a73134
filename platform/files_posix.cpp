// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

[[noreturn]] void fail(FileStep step, int error) {
    throw FileFailure(step, std::strerror(error));
}

// Writes `bytes` from the start of `fd`.
void writeFromStart(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(FileStep::write, n < 0 ? errno : ENOSPC);
        }
        written += static_cast<std::size_t>(n);
    }
}

void writeAndFlush(int fd, std::string_view bytes) {
    writeFromStart(fd, bytes);
    if (::fsync(fd) != 0) {
        fail(FileStep::write, errno);
    }
}

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

constexpr std::string_view kTemporaryPrefix = ".velkaro-";

// A fresh temporary name: 64 random bits, so that no other user can predict
// it or hold it in advance.
//   ".velkaro-3f9a0c1b7e2d4a65"
std::string randomTemporaryName() {
    // getentropy: the system's random source as getrandom has it, in one
    // call, and in every C library (emscripten's too).
    unsigned char random[8];
    if (::getentropy(random, sizeof random) != 0) {
        fail(FileStep::create, errno);
    }
    std::string name(kTemporaryPrefix);
    for (const unsigned char byte : random) {
        constexpr char kHex[] = "0123456789abcdef";
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

// Our temporary names: 16 hex digits, or the 8 that earlier versions used.
bool isTemporaryName(std::string_view name) {
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
        return false;
    }
    const std::string_view digits = name.substr(kTemporaryPrefix.size());
    return (digits.size() == 8 || digits.size() == 16) &&
           std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` still is the file open as `fd`.
bool nameHolds(int folder, const std::string& name, int fd) {
    struct stat byName {};
    struct stat opened {};
    return ::fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && sameFile(byName, opened);
}

// Removes what interrupted saves left in `folder`: regular files of our name
// pattern and our own user that no running save holds locked. A running save
// locks its file before it trusts the name (see createNamedTemporary), so a
// file removed here between its creation and its lock is simply made anew.
void removeLeftovers(int folder) {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (!isTemporaryName(name) ||
            ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        const Fd fd(::openat(folder, name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            nameHolds(folder, name, fd.get())) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    ::closedir(list);
}

// Creates and locks a temporary file of a fresh random name in `folder`.
// Returns the descriptor, or -1 with errno set when the folder takes no new file.
int createNamedTemporary(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = randomTemporaryName();
        Fd fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
        if (fd.get() < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        if (::flock(fd.get(), LOCK_EX) == 0 && nameHolds(folder, name, fd.get())) {
            return fd.release();
        }
        // Another save took it for a leftover before it was locked.
    }
    errno = EEXIST;
    return -1;
}

// Links the unnamed file `fd` into `folder` as `name`; fails when the name exists.
bool linkUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file `fd` a fresh temporary name in `folder`.
std::string linkUnnamedUnderTemporaryName(int fd, int folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = randomTemporaryName();
        if (linkUnnamed(fd, folder, name)) {
            return name;
        }
        if (errno != EEXIST) {
            fail(FileStep::write, errno);
        }
    }
    fail(FileStep::write, EEXIST);
}

void readAllAt(int fd, std::string& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(FileStep::write, errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
}

// Makes `bytes` the whole content of `fd`.
void writeWhole(int fd, std::string_view bytes) {
    writeFromStart(fd, bytes);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
        fail(FileStep::write, errno);
    }
}

// Makes sure that `size` bytes from the start of `fd` can be written without
// running out of space, changing neither its size nor its content.
void reserve(int fd, std::size_t size, const struct stat& info) {
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
        return;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        fail(FileStep::write, errno);
    }
    // No reservation on this file system: count the free space instead.
    struct statvfs space {};
    if (::fstatvfs(fd, &space) != 0) {
        fail(FileStep::write, errno);
    }
    const std::uint64_t held = static_cast<std::uint64_t>(info.st_blocks) * 512;
    const std::uint64_t block = space.f_frsize ? space.f_frsize : 4096;
    const std::uint64_t needed = (size + block - 1) / block * block;
    const std::uint64_t free =
        (::geteuid() == 0 ? space.f_bfree : space.f_bavail) * static_cast<std::uint64_t>(block);
    if (needed > held && needed - held > free) {
        fail(FileStep::write, ENOSPC);
    }
}

// Writes over the file itself, for a folder that takes no new file. The old
// bytes stay in memory and go back when the new ones cannot be written; only
// a kill in the middle of the write can leave a mix.
void writeInPlace(const std::string& target, std::string_view bytes) {
    Fd fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        fail(FileStep::create, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        fail(FileStep::create, EINVAL);
    }
    if (static_cast<std::uint64_t>(info.st_size) > kInPlaceLimit) {
        throw FileFailure(FileStep::write, "the folder takes no new file, and a file over " +
                                               std::to_string(kInPlaceLimit >> 20) +
                                               " MiB is not written over in place");
    }
    // Two saves in place of one file take turns.
    if (::flock(fd.get(), LOCK_EX) != 0) {
        fail(FileStep::write, errno);
    }
    std::string old(static_cast<std::size_t>(info.st_size), '\0');
    readAllAt(fd.get(), old);
    reserve(fd.get(), bytes.size(), info);
    try {
        writeWhole(fd.get(), bytes);
    } catch (const FileFailure&) {
        try {
            writeWhole(fd.get(), old);
        } catch (const FileFailure&) {
            // The first failure is the one to report.
        }
        throw;
    }
    if (::close(fd.release()) != 0) {
        fail(FileStep::write, errno);
    }
}

// Gives the new file the mode of the file it replaces (or that of a new file)
// and, when root saves over another user's file, that file's owner; anyone
// keeps the old group where the system allows it.
void keepOwnerAndMode(int fd, const struct stat* replaced) {
    if (replaced) {
        const bool root = ::geteuid() == 0;
        if (root && (replaced->st_uid != 0 || replaced->st_gid != ::getegid())) {
            if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
                fail(FileStep::write, errno);
            }
        } else if (!root && replaced->st_gid != ::getegid()) {
            [[maybe_unused]] const int notAMember =
                ::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
        }
    }
    if (::fchmod(fd, replaced ? (replaced->st_mode & 07777) : modeForNewFile()) != 0) {
        fail(FileStep::write, errno);
    }
}

// "user skipper (1000)", or "user 1000" without a name.
std::string userName(uid_t user) {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return "user " + std::string(found->pw_name) + " (" + std::to_string(user) + ")";
    }
    return "user " + std::to_string(user);
}

// The kernel's protected-symlinks rule, kept here since the save reads links
// itself: in a folder that everyone may write and only owners may clean up
// (/tmp), a link is followed only when it is the saver's own or the folder
// owner's. Any other user could aim it at a file of the saver's.
void mayFollow(const std::filesystem::path& link, const std::filesystem::path& folder,
               const struct stat& linkInfo) {
    struct stat folderInfo {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0 ||
        (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) ||
        linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid) {
        return;
    }
    throw FileFailure(FileStep::create, "the link " + link.string() + " belongs to " +
                                            userName(linkInfo.st_uid) +
                                            ", and another user's link in a shared folder "
                                            "is not followed");
}

} // namespace

std::string followFinalLink(const std::string& path) {
    namespace fs = std::filesystem;
    // The path is walked here name by name, as the system would walk it, so
    // that every link on the way meets the rule in mayFollow(). `done` holds
    // no link: relative to the working folder, or absolute.
    std::deque<std::string> pending;
    for (const fs::path& part : fs::path(path).relative_path()) {
        pending.push_back(part.string());
    }
    fs::path done = fs::path(path).root_path();
    // The system's own limit for links in one path (Linux: 40).
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // As the system: no way back out of a file or a missing name.
            struct stat folder {};
            if (!done.empty() && ::stat(done.c_str(), &folder) != 0) {
                fail(FileStep::create, errno);
            }
            if (!done.empty() && !S_ISDIR(folder.st_mode)) {
                fail(FileStep::create, ENOTDIR);
            }
            done = done.empty() || done.filename() == ".." ? done / ".." : done.parent_path();
            continue;
        }
        const fs::path next = done / name;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        if (++links > 40) {
            fail(FileStep::create, ELOOP);
        }
        mayFollow(next, done, info);
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(next, unreadable);
        if (unreadable) {
            fail(FileStep::create, unreadable.value());
        }
        std::vector<std::string> parts;
        for (const fs::path& part : target.relative_path()) {
            parts.push_back(part.string());
        }
        pending.insert(pending.begin(), parts.begin(), parts.end());
        if (target.is_absolute()) {
            done = target.root_path();
        }
    }
    if (links == 0) {
        return path;
    }
    return done.empty() ? std::string(".") : done.string();
}

ReplaceWay replaceFileContent(const std::string& path, std::string_view bytes,
                              const ReplaceOptions& options) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        fail(FileStep::create, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
    }
    // Root may write anywhere; a file without any write bit still counts as
    // read-only, as it would on the systems these files come from.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        fail(FileStep::create, EACCES);
    }

    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const Fd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        fail(FileStep::create, errno);
    }
    const std::string name = target.filename().string();

    removeLeftovers(folder.get());
    // An unnamed file cannot be left behind by a save that is cut short.
    Fd fd;
    std::string temporary;
    int error = EACCES;
    if (options.newFiles && options.unnamedFiles && ::access("/proc/self/fd", X_OK) == 0) {
        fd.reset(::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX) != 0) {
            fd.reset();
        }
    }
    if (fd.get() < 0 && options.newFiles) {
        fd.reset(createNamedTemporary(folder.get(), temporary));
        error = errno;
    }
    if (fd.get() < 0) {
        // The folder takes no new file, but the file itself may be writable.
        if (exists) {
            writeInPlace(path, bytes);
            return ReplaceWay::inPlace;
        }
        fail(FileStep::create, error);
    }

    try {
        keepOwnerAndMode(fd.get(), exists ? &existing : nullptr);
        writeAndFlush(fd.get(), bytes);
        // A new file appears complete at once; an existing one is replaced by
        // a rename, which needs a name to rename from.
        const bool linked =
            temporary.empty() && !exists && linkUnnamed(fd.get(), folder.get(), name);
        if (!linked) {
            if (temporary.empty()) {
                temporary = linkUnnamedUnderTemporaryName(fd.get(), folder.get());
            }
            if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
                // A sticky folder (/tmp) lets no one but its owner replace
                // another user's file, even one they may write: such a
                // file is written over in place, as in a read-only folder.
                if (errno == EPERM && exists) {
                    ::unlinkat(folder.get(), temporary.c_str(), 0);
                    temporary.clear();
                    writeInPlace(path, bytes);
                    return ReplaceWay::inPlace;
                }
                fail(FileStep::write, errno);
            }
        }
    } catch (...) {
        // The name is ours: made with O_EXCL, and locked since.
        if (!temporary.empty()) {
            ::unlinkat(folder.get(), temporary.c_str(), 0);
        }
        throw;
    }
    // Make the new name itself durable; a failure here loses nothing already saved.
    ::fsync(folder.get());
    return ReplaceWay::replaced;
}

InputFile::InputFile(const std::string& path) : handle_(-1) {
    // O_NONBLOCK: a FIFO picked under "all files" must not hang the program.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(FileStep::open, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        fail(FileStep::open, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        fail(FileStep::open, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    handle_ = fd.release();
}

InputFile::~InputFile() {
    ::close(static_cast<int>(handle_));
}

std::string InputFile::read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(static_cast<int>(handle_), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(FileStep::read, errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace velkaro
