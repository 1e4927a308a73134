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
//                               (sniffRecording in live/recording.h)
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

// The kinds of data a source sends. Every choice between them is a switch
// without `default:`, so a new kind does not compile (-Werror=switch) until
// each place reads it: formatOf, sniffRecording, LiveReaders::read.
enum class LiveFormat { signalK, nmea0183 };

// The format a network source sends; nothing for a file, whose format is
// in its bytes (sniffRecording).
//   formatOf(ws://boat:3000) -> signalK     formatOf(udp://:10110) -> nmea0183
std::optional<LiveFormat> formatOf(const SourceAddress& address);
// "Signal K", "NMEA 0183"
const char* formatName(LiveFormat format);

} // namespace velkaro::live
