// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/net/trust.h"
#include "live/reading.h"
#include "live/source_address.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro::live {

// What a connection hands on, on the thread that runs it.
struct ConnectionHandler {
    // One WebSocket message or one line, with its time of arrival.
    std::function<void(std::string_view text, Time arrival)> line;
    // A message or line too long to read, skipped.
    std::function<void(Drop)> dropped;
    // "connected to ws://...", "connection lost (...); trying again in 2 s",
    // "cannot connect yet (...); trying again in 4 s".
    std::function<void(const std::string& text)> status;
    // wss:// trusted on first use: the fingerprint of the certificate taken,
    // to be kept; later connections of this run hold the server to it.
    std::function<void(const std::string& fingerprint)> trusted;
};

struct ConnectionOptions {
    // Sent as a bearer token to a Signal K server; empty: none. Never shown.
    std::string token;
    // SIGINT and SIGTERM end run() as stop() does (for a program, not a window).
    bool stopOnSignals = false;
    // How long the first connection is tried for; none: until stop(); zero:
    // once (a window says at once that nothing answers).
    std::optional<std::chrono::seconds> connectTimeout;
    // A stream that brings no message or line for this long counts as lost
    // ("connection lost (no data for 10 s)") and is made again.
    std::chrono::seconds idle = std::chrono::seconds(10);
    // How a wss:// server's certificate is trusted.
    TlsTrust trust;
    // Subscribe to the slip values on the server too, to see ours come back.
    bool watchSlips = false;
};

// A network source: a Signal K server over WebSocket (subscribing to speed
// and revolutions once connected), an NMEA 0183 TCP server, or NMEA 0183
// datagrams to a UDP port. A connection that fails or is lost is made again
// after 1, 2, 4, 8, 10, 10 ... s, each wait up to a fifth shorter at random
// so that many clients do not knock at once; the waits start afresh once a
// connection stood. The first one too: a boat computer may start us before
// the server. Connecting and each handshake have 10 s; a WebSocket is pinged
// when quiet, and TCP keepalive probes an NMEA stream. Runs on the thread
// that calls run(); a window runs it on a worker thread and posts the lines
// to its own.
class LiveConnection {
  public:
    // Throws std::runtime_error for a CA file that cannot be taken.
    LiveConnection(SourceAddress address, ConnectionOptions options, ConnectionHandler handler);
    ~LiveConnection();
    LiveConnection(const LiveConnection&) = delete;
    LiveConnection& operator=(const LiveConnection&) = delete;

    // Until stop(), the end of `duration`, or no first connection within
    // `connectTimeout` (or a UDP port that cannot be bound, or a pinned
    // certificate that changed, which is never tried again): then the
    // reason, in one line, that the source cannot be reached.
    std::optional<std::string> run(std::optional<std::chrono::milliseconds> duration);
    // Whether run() ended because the server turned us away (HTTP 401 or
    // 403 to the WebSocket upgrade: no token, or one it does not take). Not
    // retried: waiting mends neither.
    bool refused() const;
    // From any thread, a handler included.
    void stop();
    // A text message to the Signal K server, when connected; from any thread.
    void send(std::string message);
    // After run(): it ended because the server's certificate is not the
    // pinned one.
    bool certificateChanged() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace velkaro::live
