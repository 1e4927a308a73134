// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/connection.h"

#include "live/lines.h"
#include "live/net/frames.h"
#include "live/net/stream.h"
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
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <variant>

namespace velkaro::live {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::awaitable;
using asio::use_awaitable;
using tcp = asio::ip::tcp;

namespace {

// Wall-clock time, for stamping what arrives. Idle times are measured with steady_clock instead,
// as this clock can be set back or forward.
Time now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

// Caps the doubling in main(): before the jitter the waits are 1, 2, 4, 8, 10, 10 s and so on.
constexpr auto kLongestWait = std::chrono::seconds(10);
// For the TCP connection, the TLS handshake and the WebSocket handshake each.
constexpr auto kHandshakeTime = std::chrono::seconds(10);
constexpr auto kWatchEvery = std::chrono::milliseconds(200);
constexpr std::size_t kReadChunk = 64 * 1024;

// The server turned us away for want of a (valid) token: no retry mends that.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

// All the state of a connection, touched by the coroutines and handlers on the thread inside
// run(). There are no locks: stop() and send() reach it by posting to `io`, and new entry points
// for other threads must do the same.
struct LiveConnection::Impl {
    Impl(SourceAddress a, ConnectionOptions o, ConnectionHandler h)
        : address(std::move(a)), options(std::move(o)), handler(std::move(h)),
          tls(asio::ssl::context::tls_client) {
        trustSystemCertificates(tls, options.trust);
    }

    awaitable<void> main();
    awaitable<void> watch();
    awaitable<void> webSocket();
    template <class Stream> awaitable<void> upgrade(Stream& stream, beast::flat_buffer& buffer);
    template <class Stream> awaitable<void> signalKSession(std::shared_ptr<Stream> stream);
    template <class Stream>
    awaitable<void> readMessages(std::shared_ptr<Stream> stream, beast::flat_buffer& buffer);
    std::array<std::uint8_t, 4> mask();
    awaitable<void> nmeaTcp();
    template <class Stream> awaitable<void> nmeaLines(std::shared_ptr<Stream> stream);
    awaitable<void> nmeaUdp();
    void connected();
    void lines(std::string_view bytes, LineSplitter& splitter);

    SourceAddress address;
    ConnectionOptions options;
    ConnectionHandler handler;
    // Declared before writer, closer and pinger, so it is destroyed after them: the streams they
    // capture have sockets that belong to it.
    asio::io_context io;
    asio::ssl::context tls;
    // Never reset. It disarms the connect timeout for good and turns "cannot connect yet" into
    // "connection lost".
    bool everConnected = false;
    bool stood = false; // in the attempt under way
    bool stopping = false;
    // What run() returns: the reason for giving up, and empty when the run ended by stop(), a
    // signal or its duration.
    std::optional<std::string> unreachable;
    bool refused = false;
    std::string lastFailure;
    // The stream under way, for the watch: when it last brought something,
    // how to end it, how to ping it; empty between connections.
    std::chrono::steady_clock::time_point lastData;
    std::function<void()> closer;
    std::function<void()> pinger;
    // Limits the watch to one ping for each quiet spell; arriving bytes clear it.
    bool pingSent = false;
    // Tells main() that the read failed because the watch closed the socket, so that it reports
    // the silence and not the resulting system error.
    bool idleEnded = false;
    // What the TLS handshake under way saw of a pinned server; set once a
    // pinned certificate did not match.
    PinCheck pin;
    bool certificateChanged = false;
    std::minstd_rand jitter{std::random_device{}()};
    std::random_device masks; // a client's frames are masked unpredictably
    // The open WebSocket, for send(); only touched on the io thread.
    std::function<void(std::string)> writer;
    // The front frame is the one being written and stays until its write ends. A deque keeps
    // references to its elements valid across push_back, so the buffer handed to the write does
    // not move when more is queued.
    std::deque<std::string> outgoing;
};

LiveConnection::LiveConnection(SourceAddress address, ConnectionOptions options,
                               ConnectionHandler handler)
    : impl_(std::make_unique<Impl>(std::move(address), std::move(options), std::move(handler))) {}

// Defaulted here, where Impl is a complete type, as the unique_ptr needs to delete it.
LiveConnection::~LiveConnection() = default;

// Blocks until something stops the io_context: the duration, a signal, the connect timeout, stop()
// or the end of main(). Coroutines still suspended then are not resumed. The context is not
// restarted, so an object serves for one run.
std::optional<std::string> LiveConnection::run(std::optional<std::chrono::milliseconds> duration) {
    Impl& impl = *impl_;
    asio::steady_timer deadline(impl.io);
    if (duration) {
        deadline.expires_after(*duration);
        deadline.async_wait([&impl](const boost::system::error_code& error) {
            // A cancelled wait also calls its handler, with an error; only a timer that really ran
            // out may end the run.
            if (!error) {
                impl.stopping = true;
                impl.io.stop();
            }
        });
    }
    asio::signal_set signals(impl.io);
    // Without this option no signal is added, and the process keeps its own handling of both.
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
    // A timeout of zero is left out here because main() handles it, by giving up after the first
    // failed attempt. Without a timeout the attempts go on without end.
    if (impl.options.connectTimeout && *impl.options.connectTimeout > std::chrono::seconds(0) &&
        impl.address.kind != SourceAddress::Kind::udp) {
        firstDeadline.expires_after(*impl.options.connectTimeout);
        firstDeadline.async_wait([&impl](const boost::system::error_code& error) {
            // The timer is not cancelled on success, so everConnected has to be tested. If the
            // first attempt is still under way after a timeout of 5 s there is no failure to
            // quote, and the text is "no connection within 5 s".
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

// A plain flag written on the io thread without a lock, so read it after run() has returned.
bool LiveConnection::refused() const {
    return impl_->refused;
}

// Posting lets other threads and the handlers call this. It returns before the run has ended, so
// the object must stay alive until run() is back.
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

// Only a WebSocket session sets the writer. With none open when the posted call runs, the message
// is discarded, not kept for the next connection, and the caller is not told.
void LiveConnection::send(std::string message) {
    Impl& impl = *impl_;
    asio::post(impl.io, [&impl, message = std::move(message)]() mutable {
        if (impl.writer) {
            impl.writer(std::move(message));
        }
    });
}

// Must run before closer is set. From then on the watch measures the silence from lastData, and a
// time left from the connection before could end the new one at once.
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
        // Replaces the text instead of adding to it, as a UDP socket listens and has no peer to be
        // connected to.
        text = "listening on udp://";
        break;
    case SourceAddress::Kind::file:
        break;
    }
    // Only an IPv6 address has a colon in the host, and it needs brackets to set it apart from the
    // port: "::1" and "10110" give "[::1]:10110".
    const bool v6 = address.host.find(':') != std::string::npos;
    text += (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
    if (handler.status) {
        handler.status(text);
    }
}

// Every line completed by these bytes gets the same arrival time. The caller owns the splitter,
// because a line may begin in one read and end in a later one; it is then stamped with the later.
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

awaitable<void> LiveConnection::Impl::main() {
    if (address.kind == SourceAddress::Kind::udp) {
        try {
            co_await nmeaUdp();
        } catch (const std::exception& e) {
            // Listening is not retried: a bad address or a port that cannot be bound ends the run
            // with the system's words.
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
            switch (*formatOf(address)) {
            case LiveFormat::signalK:
                co_await webSocket();
                break;
            case LiveFormat::nmea0183:
                co_await nmeaTcp();
                break;
            }
            // Reached when a session returns normally, as after a WebSocket close frame. An NMEA
            // stream ends by an exception instead, end of file included.
            reason = "closed by the other side";
        } catch (const Refused& e) {
            unreachable = e.what();
            refused = true;
            break;
        } catch (const CertificateChanged& e) {
            reason = e.what();
            certificateChanged = true;
        } catch (const std::exception& e) {
            reason = e.what();
        }
        // These refer to the stream that has just ended, in the NMEA case by a bare reference to
        // its socket. They have to be gone before the wait below suspends, when the watch or a
        // posted send() could call them.
        writer = nullptr;
        closer = nullptr;
        pinger = nullptr;
        if (stopping) {
            break;
        }
        if (certificateChanged) {
            // Another server, or someone in between: trying again would not help.
            unreachable = reason;
            break;
        }
        // Closing the socket made the read fail with an error of its own; this puts the real cause
        // in its place.
        if (idleEnded) {
            reason = "no data for " + std::to_string(options.idle.count()) + " s";
        }
        lastFailure = reason;
        // Only a first connection is given up this way. Once one has stood, later losses are
        // retried whatever the timeout.
        if (!everConnected && options.connectTimeout &&
            *options.connectTimeout == std::chrono::seconds(0)) {
            unreachable = reason;
            break;
        }
        // Looks at this attempt only. A connection that stood and broke is retried after about 1
        // s, even if it took many growing waits to get it.
        if (stood) {
            wait = std::chrono::milliseconds(1000); // the waits start afresh
        }
        // Up to a fifth is taken off at random, so that many clients cut off together do not all
        // return together: 1000 ms becomes 800 to 1000, and 10000 becomes 8000 to 10000. A wait of
        // 8400 ms is shown as 8 s, one of 8500 as 9.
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
        // No closer means no session to guard: between connections, during a handshake, and
        // throughout for UDP, where silence is normal.
        if (!closer) {
            continue;
        }
        const auto quiet = std::chrono::steady_clock::now() - lastData;
        // With an idle time of 10 s, a WebSocket is pinged after 5 s of silence and closed after
        // 10. A pong counts as arriving bytes, so a server that has nothing to say but still
        // answers is kept.
        if (quiet >= options.idle) {
            idleEnded = true;
            // Taken out before the call, so the next tick does not close the same stream again
            // while main() is still on its way to the retry.
            auto close = std::move(closer);
            closer = nullptr;
            close();
        } else if (quiet >= options.idle / 2 && !pingSent && pinger) {
            pingSent = true;
            pinger();
        }
    }
}

// Draws a new key for each frame, low byte first: 0x04030201 gives {1, 2, 3, 4}.
std::array<std::uint8_t, 4> LiveConnection::Impl::mask() {
    const std::uint32_t bits = masks();
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// The HTTP upgrade to a WebSocket; what the server sends after its answer
// stays in `buffer`. A refusal says why, with the server's status.
template <class Stream>
awaitable<void> LiveConnection::Impl::upgrade(Stream& stream, beast::flat_buffer& buffer) {
    // A fresh random key for each attempt, kept until the end to check the server's answer against
    // it.
    beast::websocket::detail::sec_ws_key_type key;
    beast::websocket::detail::make_sec_ws_key(key);
    http::request<http::empty_body> request{http::verb::get, address.target, 11};
    request.set(http::field::host, address.host + ":" + address.port);
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::sec_websocket_key, beast::string_view(key.data(), key.size()));
    request.set(http::field::sec_websocket_version, "13");
    request.set(http::field::user_agent, "velkaro-cli");
    if (!options.token.empty()) {
        request.set(http::field::authorization, "Bearer " + options.token);
    }
    // One limit for sending the request and reading the answer together.
    beast::get_lowest_layer(stream).expires_after(kHandshakeTime);
    co_await http::async_write(stream, request, use_awaitable);
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024);
    co_await http::async_read(stream, buffer, parser, use_awaitable);
    // The limit would otherwise go on to cut off the session's reads. From here on, silence is the
    // watch's business.
    beast::get_lowest_layer(stream).expires_never();
    const auto& response = parser.get();
    const unsigned status = response.result_int();
    // Has to come before the general status test: Refused ends the run in main(), while a
    // runtime_error is retried.
    if (status == 401 || status == 403) {
        throw Refused(options.token.empty()
                          ? "the server lets no one in without a token (HTTP " +
                                std::to_string(status) + ")"
                          : "the server refused the token (HTTP " + std::to_string(status) +
                                "); ask for access again with --request-access");
    }
    if (status != 101) {
        throw std::runtime_error("the server answered HTTP " + std::to_string(status) +
                                 ", not a WebSocket");
    }
    beast::websocket::detail::sec_ws_accept_type accept;
    beast::websocket::detail::make_sec_ws_accept(accept,
                                                 beast::string_view(key.data(), key.size()));
    // The accept value is derived from our key, so a match shows that the server understood this
    // very request and did not just send some 101.
    if (response[http::field::sec_websocket_accept] !=
        beast::string_view(accept.data(), accept.size())) {
        throw std::runtime_error("the server's WebSocket answer does not match the request");
    }
}

// The stream is shared with the writes under way, which may end after the
// read: they fail once it is closed, as it is on every way out.
template <class Stream>
awaitable<void> LiveConnection::Impl::readMessages(std::shared_ptr<Stream> stream,
                                                   beast::flat_buffer& buffer) {
    // Dropping this coroutine's pointer would not close the socket, as the closures and a write
    // under way share the stream.
    struct CloseOnExit {
        Stream& stream;
        ~CloseOnExit() {
            boost::system::error_code ignored;
            beast::get_lowest_layer(stream).socket().close(ignored);
        }
    } closeOnExit{*stream};
    // Frames go out one at a time through the queue, since two overlapping async_write calls on
    // one stream would mix their bytes. A ping queued during a text write makes the size 2 and
    // returns; the running loop picks it up after its pop_front.
    const auto send = [this, stream](FrameKind kind, std::string_view payload) {
        outgoing.push_back(clientFrame(kind, payload, mask()));
        if (outgoing.size() > 1) {
            return; // the write under way sends it next
        }
        // The queue is also cleared when a write fails. Frames left in it would make later calls
        // believe that a write is still under way, and nothing would be sent again.
        asio::co_spawn(
            io,
            [this, stream]() -> awaitable<void> {
                while (!outgoing.empty()) {
                    co_await asio::async_write(*stream, asio::buffer(outgoing.front()),
                                               use_awaitable);
                    outgoing.pop_front();
                }
            },
            [this](std::exception_ptr) { outgoing.clear(); });
    };
    bool closing = false;
    const FrameReader::Events events{
        [this](std::string_view message) { handler.line(message, now()); },
        [this](Drop drop) {
            if (handler.dropped) {
                handler.dropped(drop);
            }
        },
        [&send](std::string_view payload) { send(FrameKind::pong, payload); },
        [&closing] { closing = true; },
    };
    // Queued before the writer is set, so the subscription goes ahead of any message from
    // LiveConnection::send().
    send(FrameKind::text, signalKSubscribe(options.watchSlips));
    writer = [send](std::string message) { send(FrameKind::text, message); };
    closer = [stream] {
        boost::system::error_code ignored;
        beast::get_lowest_layer(*stream).socket().close(ignored);
    };
    pinger = [send] { send(FrameKind::ping, {}); };
    FrameReader reader;
    // The server may send its first frames along with the 101 answer, and those bytes were already
    // read into `buffer`. They must reach the reader first, or it would start in the middle of the
    // stream.
    const auto early = buffer.cdata();
    reader.feed(std::string_view(static_cast<const char*>(early.data()), early.size()), events);
    buffer.consume(buffer.size());
    std::vector<char> chunk(kReadChunk);
    // A close frame among the early bytes already keeps the loop from starting. One that comes
    // later ends it after its chunk has been fed.
    while (!closing) {
        const auto read = co_await stream->async_read_some(asio::buffer(chunk), use_awaitable);
        lastData = std::chrono::steady_clock::now();
        pingSent = false;
        reader.feed(std::string_view(chunk.data(), read), events);
    }
}

awaitable<void> LiveConnection::Impl::webSocket() {
    StreamSetup setup{options.trust, pin, kHandshakeTime, false, options.idle, handler.trusted};
    co_await connectStream<void>(io, tls, address, std::move(setup),
                                 [this](auto stream) { return signalKSession(std::move(stream)); });
}

// The order matters: connected() is called only after the server has accepted the upgrade, so a
// refused one never counts as having stood. `buffer` carries the bytes left over from the upgrade
// into readMessages().
template <class Stream>
awaitable<void> LiveConnection::Impl::signalKSession(std::shared_ptr<Stream> stream) {
    beast::flat_buffer buffer;
    co_await upgrade(*stream, buffer);
    connected();
    co_await readMessages(stream, buffer);
}

awaitable<void> LiveConnection::Impl::nmeaTcp() {
    StreamSetup setup{options.trust, pin, kHandshakeTime, false, options.idle, {}};
    co_await connectStream<void>(io, tls, address, std::move(setup),
                                 [this](auto stream) { return nmeaLines(std::move(stream)); });
}

template <class Stream>
awaitable<void> LiveConnection::Impl::nmeaLines(std::shared_ptr<Stream> stream) {
    beast::get_lowest_layer(*stream).expires_never();
    tcp::socket& socket = beast::get_lowest_layer(*stream).socket();
    connected();
    // Holds only a reference to the socket, which is valid while this coroutine keeps the stream;
    // main() drops the closer after the session.
    closer = [&socket] {
        boost::system::error_code ignored;
        socket.close(ignored);
    };
    // New for each connection, so half a line from a broken one is not joined to the first line of
    // the next.
    LineSplitter splitter;
    std::array<char, kReadChunk> chunk;
    while (true) {
        // Taken as a value and not thrown by the read, so that the bytes are passed on before the
        // error ends the session.
        boost::system::error_code error;
        const auto read = co_await stream->async_read_some(
            asio::buffer(chunk), asio::redirect_error(use_awaitable, error));
        lines(std::string_view(chunk.data(), read), splitter);
        if (error) {
            throw boost::system::system_error(error);
        }
    }
}

awaitable<void> LiveConnection::Impl::nmeaUdp() {
    namespace udp = asio::ip;
    // Without a host it listens on all addresses. A given host must be a numeric address:
    // make_address() resolves no names and throws on one.
    const auto bindAddress = address.host.empty() ? udp::address(udp::address_v6::any())
                                                  : udp::make_address(address.host);
    udp::udp::socket socket(io);
    const udp::udp::endpoint local(bindAddress,
                                   static_cast<unsigned short>(std::stoi(address.port)));
    socket.open(local.protocol());
    if (local.address().is_v6()) {
        // Has to be set before bind(). Where the system's default is IPv6 only, IPv4 datagrams
        // would not arrive without it.
        socket.set_option(asio::ip::v6_only(false)); // IPv4 senders too
    }
    socket.set_option(asio::socket_base::reuse_address(true));
    socket.bind(local);
    connected();
    // Larger than any UDP payload, whose length field has 16 bits, so no datagram is cut.
    std::vector<char> datagram(65536);
    while (true) {
        const auto read = co_await socket.async_receive(asio::buffer(datagram), use_awaitable);
        // A new one for each datagram, because the next may come from another sender and must not
        // complete this one's last line.
        LineSplitter splitter; // a datagram holds whole sentences
        lines(std::string_view(datagram.data(), read), splitter);
        DropCounts drops;
        const Time arrival = now();
        // Hands over a last sentence without a line end. From "$A*00\r\n$B*00", lines() delivers
        // "$A*00\r" and this delivers "$B*00".
        splitter.finish([&](std::string_view line) { handler.line(line, arrival); }, drops);
    }
}

} // namespace velkaro::live
