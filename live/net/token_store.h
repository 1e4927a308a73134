// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/source_address.h"

#include <functional>
#include <optional>
#include <string>

namespace velkaro::live {

// A device token that a Signal K server gave, with the client id it was
// asked for (asked again, the same id replaces the device on the server);
// and, for a wss:// server trusted on first use, the SHA-256 fingerprint of
// its certificate ("AB:CD:..."), which later connections are held to. An
// entry may hold the fingerprint alone (a server without security).
struct StoredAccess {
    std::string clientId;
    std::string token;
    std::string certificate;
};

// Told a one-line warning about the token file (never the token itself):
//   "/home/skipper/.config/velkaro/signalk-access.json cannot be read (not
//    JSON ...); kept as ...signalk-access.json.corrupt-20261217T153000Z"
using TokenWarning = std::function<void(const std::string&)>;

// Where the programs keep the tokens, one per server:
// $XDG_CONFIG_HOME/velkaro/signalk-access.json, ~/.config/velkaro/... without
// it (or with a relative one). Throws std::runtime_error when neither is set.
//   {"servers": {"boat.local:3000": {"clientId": "6f1c44c2-...", "token": "eyJ..."},
//                "10.0.0.5:3443": {"clientId": "...", "token": "...",
//                                  "certificate": "3F:A0:...:9C"}}}
std::string accessFilePath();

// The server as the file knows it: "boat.local:3000", "[fd00::1]:3000".
std::string accessServerKey(const SourceAddress& server);

// The server's entry; nothing when the file or the entry is missing. A file
// that cannot be read (a link, not JSON, nested deeper than kMaxJsonDepth,
// over 1 MiB) gives nothing too, with a warning.
std::optional<StoredAccess> storedAccess(const std::string& file, const std::string& server,
                                         const TokenWarning& warn = {});

// Adds or replaces the server's entry, the other servers' entries kept; an
// empty certificate keeps the one the entry had (a renewed token keeps the pin).
// Programs storing at once take turns (a lock on the folder around the read,
// change and write). The folder is created with mode 0700 (an existing one
// closed to others); the file is written whole to a temporary file of mode
// 0600 and renamed over the old one, so that no one else can read the token
// at any moment and a crash leaves the old file. A file that cannot be read
// is kept aside under a name with the time ("....corrupt-20261217T153000Z"),
// named in a warning, and a new file is started. A link as the folder or the
// file is refused, never followed.
// Throws std::runtime_error with the path and the reason.
void storeAccess(const std::string& file, const std::string& server, const StoredAccess& access,
                 const TokenWarning& warn = {});

} // namespace velkaro::live
