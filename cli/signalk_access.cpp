// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/signalk_access.h"

#include "cli/printable.h"
#include "live/net/access.h"

#include <ostream>

namespace velkaro {

namespace {

// Obtains an access token from a server and keeps it for later runs. What an earlier run stored
// under the server's key supplies the client id and, on request, the certificate to hold the
// server to. The outcome of the request then becomes a message and an exit code, with just an
// approval writing to the store.
constexpr auto kPoll = std::chrono::seconds(2);

} // namespace

int runRequestAccess(const live::SourceAddress& server, const std::string& sourceText,
                     std::chrono::seconds wait, live::TlsTrust trust, std::ostream& out,
                     std::ostream& err) {
    using Kind = live::AccessAnswer::Kind;
    const std::string file = accessFilePath();
    const std::string key = accessServerKey(server);
    const auto warn = [&](const std::string& warning) {
        err << "velkaro-cli live: " << printable(warning) << "\n";
    };
    const auto stored = storedAccess(file, key, warn);
    // A repeated request goes out under the id kept from before; a new one is made when nothing is
    // stored or the stored id is empty.
    const std::string clientId =
        stored && !stored->clientId.empty() ? stored->clientId : live::newClientId();
    // Escaped once here, so the messages below print it directly.
    const std::string source = printable(sourceText);
    if (trust.firstUse && stored) {
        trust.pinned = stored->certificate;
    }
    // Filled through the pointer passed to requestAccess, so it is read only after that call.
    live::PinnedCertificate pinned;
    const auto answer = live::requestAccess(
        server, clientId, wait, kPoll,
        [&] {
            out << "Access requested from " << source
                << " for \"Velkaro\" (read and write). Waiting up to " << wait.count()
                << " s for the owner to approve it in the server's admin page (Security > Access "
                   "Requests) ...\n";
            out.flush();
        },
        trust, &pinned);
    // Tested before the kind of answer, so a changed certificate gives exit code 6 and leaves the
    // stored entry as it was.
    if (pinned.changed) {
        err << "velkaro-cli live: cannot reach " << source << ": " << printable(answer.reason)
            << "\n";
        return 6;
    }
    switch (answer.kind) {
    case Kind::approved:
        // Without firstUse the fingerprint is stored empty.
        storeAccess(file, key, {clientId, answer.token, trust.firstUse ? pinned.fingerprint : ""},
                    warn);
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
