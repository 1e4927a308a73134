// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/net/trust.h"
#include "live/source_address.h"

#include <chrono>
#include <functional>
#include <string>

namespace velkaro::live {

// What became of a device access request.
struct AccessAnswer {
    enum class Kind {
        approved,    // `token` holds the server's token for the device
        denied,      // by the owner, in the server's admin page
        refused,     // by the server itself (access requests off, one of this id under way)
        noAnswer,    // none within the wait
        unreachable, // the server could not be reached at all
    };
    Kind kind = Kind::unreachable;
    std::string token;  // never shown
    std::string reason; // refused, unreachable: one line, the server's or the system's words
};

// A Signal K device access request to the server of a ws:// or wss:// address:
// POST /signalk/v1/access/requests with the client id, the description
// "Velkaro" and the permissions "readwrite" (over HTTP or HTTPS), then the
// request's href asked every `poll` until the owner approves or denies it,
// or `wait` is over. `pending` is called once the server holds the request.
// An https:// server's certificate is trusted as `trust` says; pinning,
// `pinned` tells the fingerprint it was held to (to keep with the token) and
// whether it showed another.
//   requestAccess(ws://boat.local:3000, "6f1c44c2-...", 10 min, 2 s, f)
//   -> f(), then {approved, "eyJhbGciOi..."} once the owner approves
AccessAnswer requestAccess(const SourceAddress& server, const std::string& clientId,
                           std::chrono::milliseconds wait, std::chrono::milliseconds poll,
                           const std::function<void()>& pending, const TlsTrust& trust = {},
                           PinnedCertificate* pinned = nullptr);

// A new random client id, a UUID: "6f1c44c2-8a3e-4c1e-9f0e-2b7d6a1c9e55".
std::string newClientId();

} // namespace velkaro::live
