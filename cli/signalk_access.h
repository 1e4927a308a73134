// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/source_address.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

namespace velkaro {

// A device token that a Signal K server gave, with the client id it was
// asked for (asked again, the same id replaces the device on the server).
struct StoredAccess {
    std::string clientId;
    std::string token;
};

// Where velkaro-cli keeps the tokens, one per server:
// $XDG_CONFIG_HOME/velkaro/signalk-access.json, ~/.config/velkaro/... without
// it (or with a relative one). Throws std::runtime_error when neither is set.
//   {"servers": {"boat.local:3000": {"clientId": "6f1c44c2-...", "token": "eyJ..."}}}
std::string accessFilePath();

// The server as the file knows it: "boat.local:3000", "[fd00::1]:3000".
std::string accessServerKey(const live::SourceAddress& server);

// Nothing when the file or the server's entry is missing or unreadable.
std::optional<StoredAccess> storedAccess(const std::string& file, const std::string& server);

// Adds or replaces the server's entry. The folder is created with mode 0700
// (and an existing one closed to others); the file is written whole to a
// temporary file of mode 0600 and renamed over the old one, so that no one
// else can read the token at any moment and a crash leaves the old file.
// Throws std::runtime_error with the path and the system's reason.
void storeAccess(const std::string& file, const std::string& server, const StoredAccess& access);

// velkaro-cli live --request-access SOURCE: asks the server for a token,
// waits up to `wait` for its owner's answer and keeps the token. Exit 0
// approved, 3 the server cannot be reached, 4 denied or refused, 5 no answer.
int runRequestAccess(const live::SourceAddress& server, const std::string& sourceText,
                     std::chrono::seconds wait, std::ostream& out, std::ostream& err);

} // namespace velkaro
