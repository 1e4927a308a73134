// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/net/tls.h"
#include "live/source_address.h"

#include <utility> // boost/asio/awaitable.hpp uses std::exchange without it

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velkaro::live {

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// A pinned server showed another certificate: trying again would not help.
struct CertificateChanged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keepalive probes after `idle` of silence, then every second, three times:
// a peer gone without a word (power cut, Wi-Fi out of reach) ends the read.
inline void keepAlive(boost::asio::ip::tcp::socket& socket, std::chrono::seconds idle) {
    socket.set_option(boost::asio::socket_base::keep_alive(true));
    const int handle = socket.native_handle();
    const int idleSeconds = static_cast<int>(idle.count()), interval = 1, probes = 3;
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

// How a connection to a ws://, wss://, http:// or https:// server is made.
struct StreamSetup {
    // How a TLS server's certificate is trusted. Trusting on first use, the
    // fingerprint seen is taken as `pinned`, so that later connections are
    // held to it, and handed to `trustedOnFirstUse`.
    TlsTrust& trust;
    // What the last handshake saw of a pinned server.
    PinCheck& pin;
    // The time for connecting and for the TLS handshake: each its own, or
    // both and what the caller does next together (`whole`).
    std::chrono::seconds time;
    bool whole = false;
    // TCP keepalive after this much silence; none: the system's.
    std::optional<std::chrono::seconds> keepAliveIdle;
    std::function<void(const std::string& fingerprint)> trustedOnFirstUse;
};

// Resolves the server, connects, and for TLS makes the handshake with the
// checks of `setup.trust`; then hands the open stream (a
// std::shared_ptr<PlainStream> or std::shared_ptr<TlsStream>) to `then`,
// whose awaitable it returns. Written once for every connection to a
// server, so that trust is checked alike everywhere. Throws
// CertificateChanged when a pinned server shows another certificate.
//   co_await connectStream<Reply>(io, tls, server, setup,
//                                 [&](auto stream) { return talk(*stream); });
template <class Result, class Then>
boost::asio::awaitable<Result>
connectStream(boost::asio::io_context& io, boost::asio::ssl::context& tls,
              const SourceAddress& server, StreamSetup setup, Then then) {
    using boost::asio::use_awaitable;
    namespace beast = boost::beast;
    boost::asio::ip::tcp::resolver resolver(io);
    const auto endpoints = co_await resolver.async_resolve(server.host, server.port, use_awaitable);
    if (!server.tls) {
        auto stream = std::make_shared<PlainStream>(io);
        stream->expires_after(setup.time);
        co_await stream->async_connect(endpoints, use_awaitable);
        if (setup.keepAliveIdle) {
            keepAlive(stream->socket(), *setup.keepAliveIdle);
        }
        co_return co_await then(stream);
    }
    auto stream = std::make_shared<TlsStream>(io, tls);
    beast::get_lowest_layer(*stream).expires_after(setup.time);
    co_await beast::get_lowest_layer(*stream).async_connect(endpoints, use_awaitable);
    if (setup.keepAliveIdle) {
        keepAlive(beast::get_lowest_layer(*stream).socket(), *setup.keepAliveIdle);
    }
    setup.pin = {};
    expectServer(*stream, server.host, setup.trust, &setup.pin);
    if (!setup.whole) {
        beast::get_lowest_layer(*stream).expires_after(setup.time);
    }
    try {
        co_await stream->async_handshake(boost::asio::ssl::stream_base::client, use_awaitable);
    } catch (const boost::system::system_error&) {
        if (setup.pin.changed) {
            throw CertificateChanged("the server's certificate has changed (SHA-256 " +
                                     setup.pin.seen + ", kept " + setup.trust.pinned +
                                     "); refused");
        }
        throw;
    }
    if (setup.trust.firstUse && setup.trust.pinned.empty()) {
        setup.trust.pinned = setup.pin.seen; // held to it from now on
        if (setup.trustedOnFirstUse) {
            setup.trustedOnFirstUse(setup.pin.seen);
        }
    }
    co_return co_await then(stream);
}

} // namespace velkaro::live
