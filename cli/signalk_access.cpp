// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/signalk_access.h"

#include "cli/printable.h"
#include "live/net/access.h"
#include "platform/files.h"
#include "platform/system.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

using nlohmann::json;

constexpr auto kPoll = std::chrono::seconds(2);

[[noreturn]] void cannotKeep(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot keep the token in " + path + ": " + reason);
}

// The folders down to the file's, each missing one made 0700 (as the XDG
// rules ask); the file's own folder closed to others when it is not yet.
void makePrivateFolder(const std::filesystem::path& folder, const std::string& file) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            cannotKeep(file, std::strerror(errno));
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        cannotKeep(file, folder.string() + " is no folder");
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        cannotKeep(file, std::strerror(errno));
    }
}

json readAccessFile(const std::string& file) {
    std::ifstream in(pathFromUtf8(file), std::ios::binary);
    if (!in) {
        return json::object();
    }
    json content = json::parse(in, nullptr, false);
    return content.is_object() ? content : json::object();
}

} // namespace

std::string accessFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        return std::string(config) + "/velkaro/signalk-access.json";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        throw std::runtime_error("no place for the token: neither XDG_CONFIG_HOME nor HOME is set");
    }
    return std::string(home) + "/.config/velkaro/signalk-access.json";
}

std::string accessServerKey(const live::SourceAddress& server) {
    const bool v6 = server.host.find(':') != std::string::npos;
    return (v6 ? "[" + server.host + "]" : server.host) + ":" + server.port;
}

std::optional<StoredAccess> storedAccess(const std::string& file, const std::string& server) {
    const json content = readAccessFile(file);
    const auto servers = content.find("servers");
    if (servers == content.end() || !servers->is_object()) {
        return std::nullopt;
    }
    const auto entry = servers->find(server);
    if (entry == servers->end() || !entry->is_object()) {
        return std::nullopt;
    }
    const auto text = [&](const char* name) {
        const auto member = entry->find(name);
        return member != entry->end() && member->is_string() ? member->get<std::string>() : "";
    };
    StoredAccess access{text("clientId"), text("token")};
    if (access.token.empty()) {
        return std::nullopt;
    }
    return access;
}

void storeAccess(const std::string& file, const std::string& server, const StoredAccess& access) {
    makePrivateFolder(std::filesystem::path(file).parent_path(), file);
    json content = readAccessFile(file);
    if (!content.contains("servers") || !content["servers"].is_object()) {
        content["servers"] = json::object();
    }
    content["servers"][server] = {{"clientId", access.clientId}, {"token", access.token}};
    // The file is 0600 before the token goes in: the save keeps the mode of
    // the file it replaces.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        cannotKeep(file, std::strerror(error));
    }
    ::close(fd);
    try {
        replaceFileContent(file, content.dump(2) + "\n");
    } catch (const FileFailure& e) {
        cannotKeep(file, e.what());
    }
}

int runRequestAccess(const live::SourceAddress& server, const std::string& sourceText,
                     std::chrono::seconds wait, std::ostream& out, std::ostream& err) {
    using Kind = live::AccessAnswer::Kind;
    const std::string file = accessFilePath();
    const std::string key = accessServerKey(server);
    const auto stored = storedAccess(file, key);
    const std::string clientId =
        stored && !stored->clientId.empty() ? stored->clientId : live::newClientId();
    const std::string source = printable(sourceText);
    const auto answer = live::requestAccess(server, clientId, wait, kPoll, [&] {
        out << "Access requested from " << source
            << " for \"Velkaro\" (read and write). Waiting up to " << wait.count()
            << " s for the owner to approve it in the server's admin page (Security > Access "
               "Requests) ...\n";
        out.flush();
    });
    switch (answer.kind) {
    case Kind::approved:
        storeAccess(file, key, {clientId, answer.token});
        out << "Access approved; the token is kept in " << printable(file) << "\n";
        return 0;
    case Kind::denied:
        err << "velkaro-cli live: the owner of " << source << " denied the access request\n";
        return 4;
    case Kind::refused:
        err << "velkaro-cli live: " << source
            << " refused the access request: " << printable(answer.reason) << "\n";
        return 4;
    case Kind::noAnswer:
        err << "velkaro-cli live: no answer to the access request from " << source << " within "
            << wait.count() << " s\n";
        return 5;
    case Kind::unreachable:
        break;
    }
    err << "velkaro-cli live: cannot reach " << source << ": " << printable(answer.reason) << "\n";
    return 3;
}

} // namespace velkaro
