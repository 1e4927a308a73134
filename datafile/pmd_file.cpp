#include "datafile/pmd_file.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

[[noreturn]] void throwWriteError(const std::string& fileName, int error) {
    throw EFileError("Cannot write file " + fileName + ": " + std::strerror(error));
}

void writeAll(int fd, const std::string& bytes, const std::string& fileName) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throwWriteError(fileName, n < 0 ? errno : ENOSPC);
        }
        written += static_cast<std::size_t>(n);
    }
}

void writeAndFlush(int fd, const std::string& bytes, const std::string& fileName) {
    writeAll(fd, bytes, fileName);
    if (::fsync(fd) != 0) {
        throwWriteError(fileName, errno);
    }
}

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The records of an open file, read as the decoder asks for them.
class FileSource final : public PmdSource {
  public:
    FileSource(int fd, std::size_t size, const std::string& fileName)
        : fd_(fd), left_(size), fileName_(fileName) {}

    std::size_t remaining() const override { return left_; }

    std::string read(std::size_t count) override {
        std::string bytes(std::min(count, left_), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw EFileError("Cannot read file " + fileName_ + ": " + std::strerror(errno));
            }
            if (n == 0) {
                left_ = got; // the file shrank meanwhile; nothing more to come
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        left_ -= got;
        return bytes;
    }

  private:
    int fd_;
    std::size_t left_;
    const std::string& fileName_;
};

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

void writeInPlace(const std::string& target, const std::string& bytes,
                  const std::string& fileName) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) {
        throw EFCreateError(fileName);
    }
    writeAndFlush(fd.get(), bytes, fileName);
    if (::close(fd.release()) != 0) {
        throwWriteError(fileName, errno);
    }
}

// Gives the new file the mode of the file it replaces (or that of a new file)
// and, when root saves over another user's file, that file's owner; anyone
// keeps the old group where the system allows it.
void keepOwnerAndMode(int fd, const struct stat* replaced, const std::string& fileName) {
    if (replaced) {
        const bool root = ::geteuid() == 0;
        if (root && (replaced->st_uid != 0 || replaced->st_gid != ::getegid())) {
            if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
                throwWriteError(fileName, errno);
            }
        } else if (!root && replaced->st_gid != ::getegid()) {
            [[maybe_unused]] const int notAMember =
                ::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
        }
    }
    if (::fchmod(fd, replaced ? (replaced->st_mode & 07777) : modeForNewFile()) != 0) {
        throwWriteError(fileName, errno);
    }
}

} // namespace

PmdFields loadPmdFile(const std::string& fileName) {
    // O_NONBLOCK: a FIFO picked under "all files" must not hang the program.
    Fd fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw EFOpenError(fileName);
    }
    FileSource source(fd.get(), static_cast<std::size_t>(info.st_size), fileName);
    return decodePmd(source, fileName);
}

void savePmdFile(const std::string& fileName, const PmdFields& fields) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Saving through a link replaces the file it points to, not the link.
    fs::path target = fs::is_symlink(fileName, ignored) ? fs::weakly_canonical(fileName, ignored)
                                                        : fs::path(fileName);
    if (target.empty()) {
        target = fileName;
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Root may write anywhere; a file without any write bit still counts as
    // read-only, as it would on the systems these files come from.
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 ||
                   ::access(target.c_str(), W_OK) != 0)) {
        throw EFCreateError(fileName);
    }

    const std::string bytes = encodePmd(fields);
    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const Fd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        throw EFCreateError(fileName);
    }
    const std::string name = target.filename().string();
    const std::string temporary = temporaryName(name);

    // What an earlier save of this file left when it was cut short goes first.
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    // An unnamed file cannot be left behind by a save that is cut short.
    Fd fd;
    bool unnamed = false;
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd.reset(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        unnamed = fd.get() >= 0;
    }
    if (!unnamed) {
        fd.reset(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0600));
    }
    if (fd.get() < 0) {
        // The folder takes no new file, but the file itself may be writable.
        if (exists) {
            writeInPlace(target, bytes, fileName);
            return;
        }
        throw EFCreateError(fileName);
    }

    bool named = !unnamed;
    try {
        keepOwnerAndMode(fd.get(), exists ? &existing : nullptr, fileName);
        writeAndFlush(fd.get(), bytes, fileName);
        if (unnamed) {
            // A new file appears complete at once; an existing one is replaced
            // by a rename, which needs a name to rename from.
            const bool linked = !exists && linkUnnamed(fd.get(), folder.get(), name);
            if (!linked) {
                if (!linkUnnamed(fd.get(), folder.get(), temporary)) {
                    throwWriteError(fileName, errno);
                }
                named = true;
            }
        }
        if (named && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
            throwWriteError(fileName, errno);
        }
    } catch (...) {
        if (named) {
            ::unlinkat(folder.get(), temporary.c_str(), 0);
        }
        throw;
    }
    // Make the new name itself durable; a failure here loses nothing already saved.
    ::fsync(folder.get());
}

} // namespace velkaro
