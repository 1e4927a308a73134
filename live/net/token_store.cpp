// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/token_store.h"

#include "platform/files.h"
#include "platform/json_depth.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velkaro::live {

namespace {

using nlohmann::json;

// A few servers take a few hundred bytes; anything near this is no token file.
constexpr std::size_t kMaxFile = std::size_t{1} << 20;

// Owns one descriptor and closes it when the scope ends, also when cannotKeep throws halfway
// through a save. A negative value means that nothing is open and nothing is closed.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same number twice, and by then that number could belong to another
    // open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads errno through its caller: `reason` is built before the call, so nothing may run between
// the failed system call and the strerror that describes it.
[[noreturn]] void cannotKeep(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot keep the token in " + path + ": " + reason);
}

// The file's content, or why it cannot be taken.
struct Content {
    // Stays an empty object on each failure, so that storeAccess can start a new file from it
    // without a further check.
    json value = json::object();
    // Kept apart from `problem` because storeAccess refuses a link, while it moves other
    // unreadable files aside.
    bool link = false;
    std::string problem; // empty: read, or missing
};

// Reads the file without following a link, bounded in size and nesting.
Content readAccessFile(const std::string& file) {
    Content content;
    // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from waiting for a writer
    // when the path is a FIFO, which the S_ISREG test below then turns down.
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0) {
        content.link = errno == ELOOP;
        // A missing file is the normal first run: `problem` stays empty and the caller gets an
        // object without "servers".
        if (errno != ENOENT) {
            content.problem = content.link ? "it is a link" : std::strerror(errno);
        }
        return content;
    }
    // Asked of the open descriptor, not of the path, so the answer holds for the very file that is
    // read below.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        content.problem = "it is no regular file";
        return content;
    }
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            content.problem = std::strerror(errno);
            return content;
        }
        // Counted on the bytes really read and before they are appended, so `text` never grows
        // past the limit: 1048576 bytes pass, one more is refused.
        if (text.size() + static_cast<std::size_t>(n) > kMaxFile) {
            content.problem = "it is over " + std::to_string(kMaxFile >> 20) + " MiB";
            return content;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Checked on the raw text, before the parser builds a value from it.
    if (jsonNestsDeeper(text)) {
        content.problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return content;
    }
    try {
        content.value = json::parse(text);
    } catch (const json::parse_error& e) {
        content.value = json::object();
        content.problem = "no JSON, at byte " + std::to_string(e.byte);
        return content;
    }
    // On a value that is no object, such as an array, find gives end(), so the search may come
    // before the is_object test. A file without "servers" is accepted; storeAccess adds it.
    const auto servers = content.value.find("servers");
    if (!content.value.is_object() || (servers != content.value.end() && !servers->is_object())) {
        content.value = json::object();
        content.problem = "not the token file's layout";
    }
    return content;
}

// The folders down to the file's, each missing one made 0700 (as the XDG
// rules ask); the file's own folder, which must be the user's and no link,
// closed to others when it is not yet. Returns it open, to lock.
int openPrivateFolder(const std::filesystem::path& folder, const std::string& file) {
    // Grows by one part per turn: for /home/u/.config it is "/", "/home", "/home/u", then the
    // whole. EEXIST is the usual answer for the upper ones.
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            cannotKeep(file, std::strerror(errno));
        }
    }
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // With O_DIRECTORY and O_NOFOLLOW together a link may be reported as ENOTDIR as well as ELOOP,
    // so lstat tells it from a plain file in the folder's place.
    if (fd.get() < 0 && (errno == ELOOP || errno == ENOTDIR) &&
        ::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        cannotKeep(file, folder.string() + " is a link");
    }
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        cannotKeep(file, folder.string() + ": " + std::strerror(errno));
    }
    if (info.st_uid != ::geteuid()) {
        cannotKeep(file, folder.string() + " belongs to another user");
    }
    // The mask 077 picks the bits of group and others: 0755 leaves 055 and is changed to 0700,
    // while 0700 leaves 0 and is not touched.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        cannotKeep(file, std::strerror(errno));
    }
    // `fd` closes its own descriptor on return, so the caller gets a duplicate, which it must
    // close.
    const int folderFd = ::dup(fd.get());
    if (folderFd < 0) {
        cannotKeep(file, std::strerror(errno));
    }
    return folderFd;
}

// "signalk-access.json.corrupt-20261217T153000Z", "-2" after it when taken.
std::string asideName(const std::string& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = file + ".corrupt-" + stamp;
    struct stat taken {};
    // lstat also finds a dangling link, so such a name counts as taken. The first name has no
    // number; the next ones end in "-2", "-3" and so on until one is free.
    for (int n = 2; ::lstat(name.c_str(), &taken) == 0; ++n) {
        name = file + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

} // namespace

std::string accessFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable fails this test too, as its first character is the terminator, and HOME is
    // used.
    if (config && config[0] == '/') {
        return std::string(config) + "/velkaro/signalk-access.json";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        throw std::runtime_error("no place for the token: neither XDG_CONFIG_HOME nor HOME is set");
    }
    return std::string(home) + "/.config/velkaro/signalk-access.json";
}

std::string accessServerKey(const SourceAddress& server) {
    // Only an IPv6 address has a colon in the host. The brackets keep its colons apart from the
    // one before the port. storeAccess and storedAccess must be given the same spelling, since the
    // key is compared as plain text.
    const bool v6 = server.host.find(':') != std::string::npos;
    return (v6 ? "[" + server.host + "]" : server.host) + ":" + server.port;
}

std::optional<StoredAccess> storedAccess(const std::string& file, const std::string& server,
                                         const TokenWarning& warn) {
    const Content content = readAccessFile(file);
    if (!content.problem.empty()) {
        if (warn) {
            warn(file + " cannot be read: " + content.problem);
        }
        return std::nullopt;
    }
    const auto servers = content.value.find("servers");
    if (servers == content.value.end()) {
        return std::nullopt;
    }
    const auto entry = servers->find(server);
    if (entry == servers->end() || !entry->is_object()) {
        return std::nullopt;
    }
    // A member that is missing or of another type reads as an empty string, so a damaged entry
    // never makes get throw.
    const auto text = [&](const char* name) {
        const auto member = entry->find(name);
        return member != entry->end() && member->is_string() ? member->get<std::string>() : "";
    };
    StoredAccess access{text("clientId"), text("token"), text("certificate")};
    // A client id alone is of no use for connecting, so such an entry counts as none.
    if (access.token.empty() && access.certificate.empty()) {
        return std::nullopt;
    }
    return access;
}

void storeAccess(const std::string& file, const std::string& server, const StoredAccess& access,
                 const TokenWarning& warn) {
    // Declared first and so destroyed last: the lock goes with this descriptor, on return or on a
    // throw, after the save is done.
    const Fd folder(openPrivateFolder(std::filesystem::path(file).parent_path(), file));
    // Two programs storing at once would each write what they read, and the
    // one renamed last would lose the other's token: they take turns. The
    // folder is locked, since the file itself is replaced by each save.
    while (::flock(folder.get(), LOCK_EX) != 0) {
        // A signal may interrupt the wait for the lock; only other errors give up.
        if (errno != EINTR) {
            cannotKeep(file, std::strerror(errno));
        }
    }
    // Read only once the lock is held; read earlier, it could miss an entry that another program
    // was just saving.
    Content content = readAccessFile(file);
    // Must come before the `problem` test, which is also set for a link and would rename the link
    // aside.
    if (content.link) {
        cannotKeep(file, "it is a link");
    }
    if (!content.problem.empty()) {
        // The other servers' tokens may still be read by hand from it.
        const std::string aside = asideName(file);
        if (::rename(file.c_str(), aside.c_str()) != 0) {
            cannotKeep(file,
                       content.problem + ", and it cannot be kept aside: " + std::strerror(errno));
        }
        if (warn) {
            warn(file + " cannot be read: " + content.problem + "; it is kept as " + aside +
                 ", and a new one is started");
        }
    }
    json& value = content.value;
    if (!value.contains("servers")) {
        value["servers"] = json::object();
    }
    // Creates a null entry for a new server, hence the is_object test before its certificate is
    // looked up.
    json& entry = value["servers"][server];
    // Taken out of the old entry before the assignment below replaces that entry whole.
    std::string certificate = access.certificate;
    if (certificate.empty() && entry.is_object() && entry.contains("certificate") &&
        entry["certificate"].is_string()) {
        certificate = entry["certificate"].get<std::string>();
    }
    entry = {{"clientId", access.clientId}, {"token", access.token}};
    if (!certificate.empty()) {
        entry["certificate"] = certificate;
    }
    // The file is 0600 before the token goes in: the save keeps the mode of
    // the file it replaces.
    const Fd fd(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // The mode given to open counts only for a file it creates; fchmod also narrows one that was
    // there with wider rights. Without O_TRUNC the old content stays until the replacement.
    if (fd.get() < 0 || ::fchmod(fd.get(), 0600) != 0) {
        cannotKeep(file, errno == ELOOP ? "it is a link" : std::strerror(errno));
    }
    try {
        replaceFileContent(file, value.dump(2) + "\n");
    } catch (const FileFailure& e) {
        cannotKeep(file, e.what());
    }
}

} // namespace velkaro::live
