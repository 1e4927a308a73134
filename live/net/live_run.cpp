// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/live_run.h"

#include "live/net/token_store.h"
#include "live/token_file.h"

namespace velkaro::live {

namespace {

// Settles which token a server is to get, and judges from the slip values coming back whether it
// takes ours. chooseToken() prefers the given token over the kept one; PublishWatch measures from
// the first value sent and words the refusal. This is the time an echo may take.
constexpr auto kEchoWait = std::chrono::seconds(10);

} // namespace

std::string chooseToken(const SourceAddress& server, const std::string& given,
                        std::vector<std::string>& warnings) {
    if (!given.empty() || server.kind != SourceAddress::Kind::webSocket) {
        return given;
    }
    std::string file;
    try {
        file = accessFilePath();
    } catch (const std::runtime_error&) {
        return {}; // no home: nothing kept
    }
    const auto warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    // Looked up by this server's key, so a token kept for another server is not picked.
    const auto kept = storedAccess(file, accessServerKey(server), warn);
    if (!kept) {
        return {};
    }
    // Asked only once a token was found, so a file with nothing for this server adds no warnings
    // of this kind.
    for (auto& warning : tokenFileWarnings(file)) {
        warnings.push_back(std::move(warning));
    }
    return kept->token;
}

bool PublishWatch::refused(Time now, std::uint64_t slipsSeen) const {
    // False until something was sent, and at exactly 10 s still false. A single value seen is
    // enough to rule out a refusal.
    return first_ && slipsSeen == 0 && now - *first_ > kEchoWait;
}

std::string PublishWatch::refusal(bool tokenUsed, const std::string& serverText) {
    if (tokenUsed) {
        return "the server takes no slip values with this token (it may only read); ask for "
               "access that may write with 'velkaro-cli live --request-access " +
               serverText + "'";
    }
    return "the server takes no slip values without a token (its security is on); ask for "
           "access with 'velkaro-cli live --request-access " +
           serverText + "'";
}

} // namespace velkaro::live
