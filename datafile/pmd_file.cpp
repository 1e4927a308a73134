#include "datafile/pmd_file.h"

#include "platform/exceptions.h"

#include <cerrno>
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
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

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

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

PmdFields loadPmdFile(const std::string& fileName) {
    // O_NONBLOCK: a FIFO picked under "all files" must not hang the program.
    Fd fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw EFOpenError(fileName);
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw EFileError("Cannot read file " + fileName + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break; // the file shrank meanwhile; decode what is there
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return decodePmd(bytes, fileName);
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
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        throw EFCreateError(fileName);
    }
    try {
        if (::fchmod(fd.get(), exists ? (existing.st_mode & 07777) : modeForNewFile()) != 0) {
            throwWriteError(fileName, errno);
        }
        writeAll(fd.get(), bytes, fileName);
        if (::fsync(fd.get()) != 0) {
            throwWriteError(fileName, errno);
        }
        if (::close(fd.release()) != 0) {
            throwWriteError(fileName, errno);
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throwWriteError(fileName, errno);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself durable; a failure here loses nothing already saved.
    Fd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) {
        ::fsync(folderFd.get());
    }
}

} // namespace velkaro
