// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/connection.h"

#include "live/lines.h"
#include "live/net/tls.h"
#include "live/signalk.h"

#include <utility> // boost/asio/awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <variant>

namespace velkaro::live {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::awaitable;
using asio::use_awaitable;
using tcp = asio::ip::tcp;

namespace {

Time now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

constexpr auto kLongestWait = std::chrono::seconds(10);
// For the TCP connection, the TLS handshake and the WebSocket handshake each.
constexpr auto kHandshakeTime = std::chrono::seconds(10);
constexpr auto kWatchEvery = std::chrono::milliseconds(200);
constexpr std::size_t kReadChunk = 64 * 1024;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Keepalive probes after `idle` of silence, then every second, three times:
// a peer gone without a word (power cut, Wi-Fi out of reach) ends the read.
void keepAlive(tcp::socket& socket, std::chrono::seconds idle) {
    socket.set_option(asio::socket_base::keep_alive(true));
    const int handle = socket.native_handle();
    const int idleSeconds = static_cast<int>(idle.count()), interval = 1, probes = 3;
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

websocket::stream_base::timeout webSocketTimeouts() {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = kHandshakeTime;
    // The watch below ends a quiet stream and pings it; Beast's own idle
    // timer would race it with a less telling reason.
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    return timeouts;
}

} // namespace

struct LiveConnection::Impl {
    Impl(SourceAddress a, ConnectionOptions o, ConnectionHandler h)
        : address(std::move(a)), options(std::move(o)), handler(std::move(h)),
          tls(asio::ssl::context::tls_client) {
        trustSystemCertificates(tls, options.trust);
    }

    awaitable<void> main();
    awaitable<void> watch();
    awaitable<void> webSocket();
    template <class Socket> awaitable<void> readMessages(Socket& socket);
    awaitable<void> nmeaTcp();
    awaitable<void> nmeaUdp();
    awaitable<tcp::resolver::results_type> resolve();
    void connected();
    void lines(std::string_view bytes, LineSplitter& splitter);

    SourceAddress address;
    ConnectionOptions options;
    ConnectionHandler handler;
    asio::io_context io;
    asio::ssl::context tls;
    bool everConnected = false;
    bool stood = false; // in the attempt under way
    bool stopping = false;
    std::optional<std::string> unreachable;
    std::string lastFailure;
    // The stream under way, for the watch: when it last brought something,
    // how to end it, how to ping it; empty between connections.
    std::chrono::steady_clock::time_point lastData;
    std::function<void()> closer;
    std::function<void()> pinger;
    bool pingSent = false;
    bool idleEnded = false;
    // What the TLS handshake under way saw of a pinned server; set once a
    // pinned certificate did not match.
    PinCheck pin;
    bool certificateChanged = false;
    std::minstd_rand jitter{std::random_device{}()};
    // The open WebSocket, for send(); only touched on the io thread.
    std::function<void(std::string)> writer;
    std::deque<std::string> outgoing;
};

LiveConnection::LiveConnection(SourceAddress address, ConnectionOptions options,
                               ConnectionHandler handler)
    : impl_(std::make_unique<Impl>(std::move(address), std::move(options), std::move(handler))) {}

LiveConnection::~LiveConnection() = default;

std::optional<std::string> LiveConnection::run(std::optional<std::chrono::milliseconds> duration) {
    Impl& impl = *impl_;
    asio::steady_timer deadline(impl.io);
    if (duration) {
        deadline.expires_after(*duration);
        deadline.async_wait([&impl](const boost::system::error_code& error) {
            if (!error) {
                impl.stopping = true;
                impl.io.stop();
            }
        });
    }
    asio::signal_set signals(impl.io);
    if (impl.options.stopOnSignals) {
        signals.add(SIGINT);
        signals.add(SIGTERM);
        signals.async_wait([&impl](const boost::system::error_code& error, int) {
            if (!error) {
                impl.stopping = true;
                impl.io.stop();
            }
        });
    }
    asio::steady_timer firstDeadline(impl.io);
    if (impl.options.connectTimeout && *impl.options.connectTimeout > std::chrono::seconds(0) &&
        impl.address.kind != SourceAddress::Kind::udp) {
        firstDeadline.expires_after(*impl.options.connectTimeout);
        firstDeadline.async_wait([&impl](const boost::system::error_code& error) {
            if (!error && !impl.everConnected) {
                impl.unreachable = impl.lastFailure.empty()
                                       ? "no connection within " +
                                             std::to_string(impl.options.connectTimeout->count()) +
                                             " s"
                                       : impl.lastFailure;
                impl.stopping = true;
                impl.io.stop();
            }
        });
    }
    asio::co_spawn(impl.io, impl.main(), asio::detached);
    asio::co_spawn(impl.io, impl.watch(), asio::detached);
    impl.io.run();
    return impl.unreachable;
}

void LiveConnection::stop() {
    Impl& impl = *impl_;
    asio::post(impl.io, [&impl] {
        impl.stopping = true;
        impl.io.stop();
    });
}

bool LiveConnection::certificateChanged() const {
    return impl_->certificateChanged;
}

void LiveConnection::send(std::string message) {
    Impl& impl = *impl_;
    asio::post(impl.io, [&impl, message = std::move(message)]() mutable {
        if (impl.writer) {
            impl.writer(std::move(message));
        }
    });
}

void LiveConnection::Impl::connected() {
    everConnected = true;
    stood = true;
    lastData = std::chrono::steady_clock::now();
    pingSent = false;
    std::string text = "connected to ";
    switch (address.kind) {
    case SourceAddress::Kind::webSocket:
        text += address.tls ? "wss://" : "ws://";
        break;
    case SourceAddress::Kind::tcp:
        text += "tcp://";
        break;
    case SourceAddress::Kind::udp:
        text = "listening on udp://";
        break;
    case SourceAddress::Kind::file:
        break;
    }
    const bool v6 = address.host.find(':') != std::string::npos;
    text += (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
    if (handler.status) {
        handler.status(text);
    }
}

void LiveConnection::Impl::lines(std::string_view bytes, LineSplitter& splitter) {
    lastData = std::chrono::steady_clock::now();
    pingSent = false;
    DropCounts drops;
    const Time arrival = now();
    splitter.feed(
        bytes, [&](std::string_view line) { handler.line(line, arrival); }, drops);
    if (drops.total() > 0 && handler.dropped) {
        handler.dropped(Drop::lineTooLong);
    }
}

awaitable<tcp::resolver::results_type> LiveConnection::Impl::resolve() {
    tcp::resolver resolver(io);
    co_return co_await resolver.async_resolve(address.host, address.port, use_awaitable);
}

awaitable<void> LiveConnection::Impl::main() {
    if (address.kind == SourceAddress::Kind::udp) {
        try {
            co_await nmeaUdp();
        } catch (const std::exception& e) {
            unreachable = e.what();
        }
        io.stop();
        co_return;
    }
    auto wait = std::chrono::milliseconds(1000);
    while (!stopping) {
        std::string reason;
        stood = false;
        idleEnded = false;
        try {
            if (address.kind == SourceAddress::Kind::webSocket) {
                co_await webSocket();
            } else {
                co_await nmeaTcp();
            }
            reason = "closed by the other side";
        } catch (const std::exception& e) {
            reason = e.what();
        }
        writer = nullptr;
        closer = nullptr;
        pinger = nullptr;
        if (stopping) {
            break;
        }
        if (certificateChanged) {
            // Another server, or someone in between: trying again would not help.
            unreachable = "the server's certificate has changed (SHA-256 " + pin.seen + ", kept " +
                          options.trust.pinned + "); refused";
            break;
        }
        if (idleEnded) {
            reason = "no data for " + std::to_string(options.idle.count()) + " s";
        }
        lastFailure = reason;
        if (!everConnected && options.connectTimeout &&
            *options.connectTimeout == std::chrono::seconds(0)) {
            unreachable = reason;
            break;
        }
        if (stood) {
            wait = std::chrono::milliseconds(1000); // the waits start afresh
        }
        const auto base = wait.count();
        const auto jittered = std::chrono::milliseconds(
            base - std::uniform_int_distribution<std::int64_t>(0, base / 5)(jitter));
        // Whole seconds, rounded: the wait shown is the one made, give or take.
        const auto shown = std::to_string((jittered.count() + 500) / 1000);
        if (handler.status) {
            handler.status((everConnected ? "connection lost (" : "cannot connect yet (") + reason +
                           "); trying again in " + shown + " s");
        }
        asio::steady_timer timer(io, jittered);
        co_await timer.async_wait(use_awaitable);
        wait = std::min<std::chrono::milliseconds>(wait * 2, kLongestWait);
    }
    io.stop();
}

// Every 200 ms: a stream quiet for half of `idle` is pinged once (a
// WebSocket; an NMEA stream has TCP keepalive), and one quiet for all of it
// is ended, to be made again.
awaitable<void> LiveConnection::Impl::watch() {
    asio::steady_timer timer(io);
    while (!stopping) {
        timer.expires_after(kWatchEvery);
        co_await timer.async_wait(use_awaitable);
        if (!closer) {
            continue;
        }
        const auto quiet = std::chrono::steady_clock::now() - lastData;
        if (quiet >= options.idle) {
            idleEnded = true;
            auto close = std::move(closer);
            closer = nullptr;
            close();
        } else if (quiet >= options.idle / 2 && !pingSent && pinger) {
            pingSent = true;
            pinger();
        }
    }
}

template <class Socket> awaitable<void> LiveConnection::Impl::readMessages(Socket& socket) {
    socket.text(true);
    co_await socket.async_write(asio::buffer(signalKSubscribe()), use_awaitable);
    writer = [this, &socket](std::string message) {
        outgoing.push_back(std::move(message));
        if (outgoing.size() > 1) {
            return; // the write under way sends it next
        }
        asio::co_spawn(
            io,
            [this, &socket]() -> awaitable<void> {
                while (!outgoing.empty()) {
                    co_await socket.async_write(asio::buffer(outgoing.front()), use_awaitable);
                    outgoing.pop_front();
                }
            },
            [this](std::exception_ptr) { outgoing.clear(); });
    };
    beast::flat_buffer buffer;
    bool tooLong = false;
    closer = [&socket] {
        boost::system::error_code ignored;
        beast::get_lowest_layer(socket).socket().close(ignored);
    };
    pinger = [&socket] { socket.async_ping({}, [](const boost::system::error_code&) {}); };
    while (true) {
        // Read in pieces, so that a message too long to read is skipped
        // without holding it.
        const auto read =
            co_await socket.async_read_some(buffer.prepare(kReadChunk), use_awaitable);
        buffer.commit(read);
        lastData = std::chrono::steady_clock::now();
        pingSent = false;
        if (buffer.size() > kMaxLineBytes) {
            tooLong = true;
            buffer.consume(buffer.size());
        }
        if (!socket.is_message_done()) {
            continue;
        }
        if (tooLong) {
            if (handler.dropped) {
                handler.dropped(Drop::lineTooLong);
            }
        } else {
            const auto data = buffer.cdata();
            handler.line(std::string_view(static_cast<const char*>(data.data()), data.size()),
                         now());
        }
        buffer.consume(buffer.size());
        tooLong = false;
    }
}

awaitable<void> LiveConnection::Impl::webSocket() {
    const auto endpoints = co_await resolve();
    const auto decorate = [this](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, "velkaro-cli");
        if (!options.token.empty()) {
            request.set(beast::http::field::authorization, "Bearer " + options.token);
        }
    };
    const std::string hostHeader = address.host + ":" + address.port;
    if (address.tls) {
        TlsSocket socket(io, tls);
        beast::get_lowest_layer(socket).expires_after(kHandshakeTime);
        co_await beast::get_lowest_layer(socket).async_connect(endpoints, use_awaitable);
        keepAlive(beast::get_lowest_layer(socket).socket(), options.idle);
        auto& stream = socket.next_layer();
        pin = {};
        expectServer(stream, address.host, options.trust, &pin);
        beast::get_lowest_layer(socket).expires_after(kHandshakeTime);
        try {
            co_await stream.async_handshake(asio::ssl::stream_base::client, use_awaitable);
        } catch (const boost::system::system_error&) {
            certificateChanged = pin.changed;
            throw;
        }
        if (options.trust.firstUse && options.trust.pinned.empty()) {
            options.trust.pinned = pin.seen; // held to it from now on
            if (handler.trusted) {
                handler.trusted(pin.seen);
            }
        }
        beast::get_lowest_layer(socket).expires_never();
        socket.set_option(webSocketTimeouts());
        socket.set_option(websocket::stream_base::decorator(decorate));
        co_await socket.async_handshake(hostHeader, address.target, use_awaitable);
        connected();
        co_await readMessages(socket);
    } else {
        PlainSocket socket(io);
        beast::get_lowest_layer(socket).expires_after(kHandshakeTime);
        co_await beast::get_lowest_layer(socket).async_connect(endpoints, use_awaitable);
        keepAlive(beast::get_lowest_layer(socket).socket(), options.idle);
        beast::get_lowest_layer(socket).expires_never();
        socket.set_option(webSocketTimeouts());
        socket.set_option(websocket::stream_base::decorator(decorate));
        co_await socket.async_handshake(hostHeader, address.target, use_awaitable);
        connected();
        co_await readMessages(socket);
    }
}

awaitable<void> LiveConnection::Impl::nmeaTcp() {
    const auto endpoints = co_await resolve();
    beast::tcp_stream stream(io);
    stream.expires_after(kHandshakeTime);
    co_await stream.async_connect(endpoints, use_awaitable);
    stream.expires_never();
    tcp::socket& socket = stream.socket();
    keepAlive(socket, options.idle);
    connected();
    closer = [&socket] {
        boost::system::error_code ignored;
        socket.close(ignored);
    };
    LineSplitter splitter;
    std::array<char, kReadChunk> chunk;
    while (true) {
        boost::system::error_code error;
        const auto read = co_await socket.async_read_some(
            asio::buffer(chunk), asio::redirect_error(use_awaitable, error));
        lines(std::string_view(chunk.data(), read), splitter);
        if (error) {
            throw boost::system::system_error(error);
        }
    }
}

awaitable<void> LiveConnection::Impl::nmeaUdp() {
    namespace udp = asio::ip;
    const auto bindAddress = address.host.empty() ? udp::address(udp::address_v6::any())
                                                  : udp::make_address(address.host);
    udp::udp::socket socket(io);
    const udp::udp::endpoint local(bindAddress,
                                   static_cast<unsigned short>(std::stoi(address.port)));
    socket.open(local.protocol());
    if (local.address().is_v6()) {
        socket.set_option(asio::ip::v6_only(false)); // IPv4 senders too
    }
    socket.set_option(asio::socket_base::reuse_address(true));
    socket.bind(local);
    connected();
    std::vector<char> datagram(65536);
    while (true) {
        const auto read = co_await socket.async_receive(asio::buffer(datagram), use_awaitable);
        LineSplitter splitter; // a datagram holds whole sentences
        lines(std::string_view(datagram.data(), read), splitter);
        DropCounts drops;
        const Time arrival = now();
        splitter.finish([&](std::string_view line) { handler.line(line, arrival); }, drops);
    }
}

} // namespace velkaro::live
