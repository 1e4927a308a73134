// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velkaro::live {

// Where live data comes from, as the command line or the window names it:
//   "ws://boat.local:3000"      Signal K over WebSocket (wss:// with TLS)
//   "tcp://192.168.1.5:10110"   NMEA 0183 from a TCP server
//   "udp://:10110"              NMEA 0183 datagrams to this port (any address)
//   "file:log.nmea"             a recording: NMEA 0183, or Signal K deltas
//                               when its first line starts with "{"
// A missing port is the scheme's usual one (80, 443; 10110 for NMEA); a
// WebSocket path defaults to the Signal K stream without a subscription.
struct SourceAddress {
    enum class Kind { webSocket, tcp, udp, file };
    Kind kind = Kind::file;
    bool tls = false;
    std::string host; // IPv6 without brackets; empty for UDP on any address
    std::string port;
    std::string target; // WebSocket path and query
    std::string path;   // file
};

// Nothing for a text that names no source in the forms above.
//   parseSourceAddress("ws://[::1]:3000") -> webSocket, host "::1", port "3000",
//                                           target "/signalk/v1/stream?subscribe=none"
std::optional<SourceAddress> parseSourceAddress(const std::string& text);

} // namespace velkaro::live
