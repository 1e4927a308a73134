// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

void writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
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
    writeAll(fd, bytes);
    if (::fsync(fd) != 0) {
        fail(FileStep::write, errno);
    }
}

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary name of a save to `target`: short, so that any legal file name
// can be saved, and the same for every save to that target, so that a save
// removes what an interrupted save to the same file left behind.
std::string temporaryName(const std::string& target) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : target) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char name[32];
    std::snprintf(name, sizeof name, ".velkaro-%08x", static_cast<unsigned>(hash));
    return name;
}

// Links an unnamed file into `folder` as `name`; fails when the name exists.
bool linkUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void writeInPlace(const std::string& target, std::string_view bytes) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(FileStep::create, errno);
    }
    writeAndFlush(fd.get(), bytes);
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

} // namespace

std::string followFinalLink(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path target =
        fs::is_symlink(path, ignored) ? fs::weakly_canonical(path, ignored) : fs::path(path);
    return target.empty() ? path : target.string();
}

ReplaceWay replaceFileContent(const std::string& path, std::string_view bytes,
                              const ReplaceOptions& options) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Root may write anywhere; a file without any write bit still counts as
    // read-only, as it would on the systems these files come from.
    if (exists && !S_ISREG(existing.st_mode)) {
        fail(FileStep::create, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
    }
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        fail(FileStep::create, EACCES);
    }

    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const Fd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        fail(FileStep::create, errno);
    }
    const std::string name = target.filename().string();
    const std::string temporary = temporaryName(name);

    // What an earlier save of this file left when it was cut short goes first.
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    // An unnamed file cannot be left behind by a save that is cut short.
    Fd fd;
    bool unnamed = false;
    if (options.newFiles && options.unnamedFiles && ::access("/proc/self/fd", X_OK) == 0) {
        fd.reset(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        unnamed = fd.get() >= 0;
    }
    if (!unnamed && options.newFiles) {
        fd.reset(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0600));
    }
    if (fd.get() < 0) {
        const int error = options.newFiles ? errno : EACCES;
        // The folder takes no new file, but the file itself may be writable.
        if (exists) {
            writeInPlace(path, bytes);
            return ReplaceWay::inPlace;
        }
        fail(FileStep::create, error);
    }

    bool named = !unnamed;
    try {
        keepOwnerAndMode(fd.get(), exists ? &existing : nullptr);
        writeAndFlush(fd.get(), bytes);
        if (unnamed) {
            // A new file appears complete at once; an existing one is replaced
            // by a rename, which needs a name to rename from.
            const bool linked = !exists && linkUnnamed(fd.get(), folder.get(), name);
            if (!linked) {
                if (!linkUnnamed(fd.get(), folder.get(), temporary)) {
                    fail(FileStep::write, errno);
                }
                named = true;
            }
        }
        if (named && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
            fail(FileStep::write, errno);
        }
    } catch (...) {
        if (named) {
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
