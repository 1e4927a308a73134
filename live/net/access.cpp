// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/access.h"

#include "live/net/stream.h"
#include "platform/json_depth.h"

#include <utility> // boost/asio/awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <nlohmann/json.hpp>

namespace velkaro::live {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::awaitable;
using asio::use_awaitable;
using nlohmann::json;

namespace {

constexpr auto kExchangeTime = std::chrono::seconds(10);
// A body longer than 65536 bytes makes the read fail with an exception instead of being cut short.
// ask() then treats it like a broken connection: unreachable for the first request, another try
// for a poll.
constexpr std::uint64_t kLongestReply = 64 * 1024;
constexpr std::string_view kRequests = "/signalk/v1/requests/";

// Holds status 0 and a null body until an exchange fills it. A null or discarded body is no
// object, which is why lookups in it test is_object() first.
struct HttpReply {
    unsigned status = 0;
    json body; // discarded when the body is no JSON
};

// One HTTP exchange on a connection of its own, as a device asks seldom.
class Http {
  public:
    // `trust` takes the fingerprint trusted on first use; `pin` tells what
    // the last handshake saw.
    Http(asio::io_context& io, const SourceAddress& server, TlsTrust& trust, PinCheck& pin)
        : io_(io), server_(server), trust_(trust), pin_(pin), tls_(asio::ssl::context::tls_client) {
        trustSystemCertificates(tls_, trust_);
    }

    // Opens a connection, sends one request and gives back the reply whatever its HTTP status;
    // only a failed connection, write or read throws. The arguments are references held while the
    // coroutine is suspended, so await the call in the same expression that creates its
    // temporaries, as ask() does.
    awaitable<HttpReply> exchange(http::verb verb, const std::string& target,
                                  const std::string& body) {
        http::request<http::string_body> request(verb, target, 11);
        request.set(http::field::host, server_.host + ":" + server_.port);
        request.set(http::field::user_agent, "velkaro-cli");
        request.set(http::field::accept, "application/json");
        if (!body.empty()) {
            request.set(http::field::content_type, "application/json");
            request.body() = body;
        }
        // Has to come after the body is set, since it derives Content-Length from it.
        request.prepare_payload();
        // One time for the whole exchange.
        StreamSetup setup{trust_, pin_, kExchangeTime, true, std::nullopt, {}};
        co_return co_await connectStream<HttpReply>(
            io_, tls_, server_, std::move(setup),
            [this, &request](auto stream) { return talk(*stream, request); });
    }

  private:
    template <class Stream>
    awaitable<HttpReply> talk(Stream& stream, http::request<http::string_body>& request) {
        co_await http::async_write(stream, request, use_awaitable);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(kLongestReply);
        co_await http::async_read(stream, buffer, parser, use_awaitable);
        const auto& response = parser.get();
        // A reply nested too deep is taken as one that is no JSON.
        co_return HttpReply{response.result_int(),
                            jsonNestsDeeper(response.body())
                                ? json(json::value_t::discarded)
                                : json::parse(response.body(), nullptr, false)};
    }

    asio::io_context& io_;
    const SourceAddress& server_;
    TlsTrust& trust_;
    PinCheck& pin_;
    asio::ssl::context tls_;
};

// Reads a string member without throwing: a reply that is no object, a missing name and a member
// of another type all give "", so callers cannot tell absent from empty.
std::string text(const json& reply, const char* name) {
    const auto member = reply.is_object() ? reply.find(name) : reply.end();
    return member != reply.end() && member->is_string() ? member->get<std::string>() : "";
}

// The server's own words for a request it will not take.
AccessAnswer refusal(const HttpReply& reply) {
    // Tested before the body is looked at, so a 404 gets this fixed reason even when the server
    // sends a message with it.
    if (reply.status == 404) {
        return {AccessAnswer::Kind::refused, "",
                "the server takes no access requests (its security is off)"};
    }
    std::string reason = text(reply.body, "message");
    if (reason.empty() && reply.status == 403) {
        reason = "the server takes no device access requests";
    }
    // A status in the body wins over the reply's own. HTTP 400 with {"statusCode": 502, "message":
    // "busy"} reads "busy (HTTP 502)"; without that member it reads "busy (HTTP 400)".
    const auto code = reply.body.is_object() ? reply.body.find("statusCode") : reply.body.end();
    const unsigned status = code != reply.body.end() && code->is_number_unsigned()
                                ? code->get<unsigned>()
                                : reply.status;
    return {AccessAnswer::Kind::refused, "",
            (reason.empty() ? std::string("the server answered") : reason) + " (HTTP " +
                std::to_string(status) + ")"};
}

// The request's own address on the server, as the server names it; nothing
// but a path below /signalk/v1/requests/ is asked for.
std::string requestPath(const json& reply) {
    // The id must be at least one character, all of them hex digits or "-".
    // "/signalk/v1/requests/6f1c-44" passes; the bare prefix, a full URL, or
    // "/signalk/v1/requests/../x" (for its dots) gives "", which ask() reports as a refusal.
    const std::string href = text(reply, "href");
    if (href.size() <= kRequests.size() || !href.starts_with(kRequests) ||
        href.find_first_not_of("0123456789abcdefABCDEF-", kRequests.size()) != std::string::npos) {
        return "";
    }
    return href;
}

// A completed request: approved with a token, denied, or failed.
AccessAnswer completed(const json& reply) {
    const auto access = reply.find("accessRequest");
    if (access != reply.end() && access->is_object()) {
        const std::string permission = text(*access, "permission");
        const std::string token = text(*access, "token");
        // Approval takes both the word and a token. "APPROVED" without one falls through to
        // refusal(), as does any permission other than these two.
        if (permission == "APPROVED" && !token.empty()) {
            return {AccessAnswer::Kind::approved, token, ""};
        }
        if (permission == "DENIED") {
            return {AccessAnswer::Kind::denied, "", ""};
        }
    }
    // The poll that brought this reply was itself answered with 200, so the outcome's code is
    // taken from the body and put in the place of the HTTP status. A 404 there gets the same
    // wording from refusal() as a direct one.
    const auto code = reply.find("statusCode");
    return refusal(
        {code != reply.end() && code->is_number_unsigned() ? code->get<unsigned>() : 0, reply});
}

// Posts the request, then polls its href until it is completed or the wait is over. Exchange
// failures are caught here and become an answer or another try. The reference parameters must
// outlive the coroutine; requestAccess() sees to that by blocking until it ends.
awaitable<AccessAnswer> ask(asio::io_context& io, const SourceAddress& server,
                            const std::string& clientId, std::chrono::milliseconds wait,
                            std::chrono::milliseconds poll, const std::function<void()>& pending,
                            TlsTrust& trust, PinCheck& pin) {
    Http http(io, server, trust, pin);
    const json request = {
        {"clientId", clientId}, {"description", "Velkaro"}, {"permissions", "readwrite"}};
    HttpReply posted;
    try {
        posted =
            co_await http.exchange(http::verb::post, "/signalk/v1/access/requests", request.dump());
    } catch (const std::exception& e) {
        co_return AccessAnswer{AccessAnswer::Kind::unreachable, "", e.what()};
    }
    // Both signs are needed: only a 202 whose state is PENDING leaves something to poll for.
    if (posted.status != 202 || text(posted.body, "state") != "PENDING") {
        // A server with its security off fails the request with an internal
        // error rather than saying so; its login status tells.
        bool securityOff = false;
        // This second question only improves the wording. If it fails or its answer is unclear,
        // securityOff stays false and the reply to the first request is reported instead.
        try {
            const HttpReply status =
                co_await http.exchange(http::verb::get, "/skServer/loginStatus", "");
            const auto required = status.body.is_object()
                                      ? status.body.find("authenticationRequired")
                                      : status.body.end();
            securityOff = status.status == 200 && required != status.body.end() &&
                          required->is_boolean() && !required->get<bool>();
        } catch (const std::exception&) {
        }
        if (securityOff) {
            co_return AccessAnswer{AccessAnswer::Kind::refused, "",
                                   "the server's security is off, so it gives no tokens"};
        }
        co_return refusal(posted);
    }
    const std::string path = requestPath(posted.body);
    if (path.empty()) {
        co_return AccessAnswer{AccessAnswer::Kind::refused, "",
                               "the server's answer names no request to wait for"};
    }
    // Called after the href has been accepted and before the first pause, so the caller is not
    // told of a waiting request that is then refused for its form. An empty function is allowed.
    if (pending) {
        pending();
    }
    // The wait starts once the server holds the request, so the time spent on posting it does not
    // count.
    const auto end = std::chrono::steady_clock::now() + wait;
    asio::steady_timer timer(io);
    while (true) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            co_return AccessAnswer{AccessAnswer::Kind::noAnswer, "", ""};
        }
        // The last pause is cut to the time left, so the server is asked once more at the very
        // end. With a wait of 5 s, a poll of 2 s and instant replies, it is asked after 2, 4 and 5
        // s, and then the answer is noAnswer.
        timer.expires_after(std::min<std::chrono::steady_clock::duration>(poll, left));
        co_await timer.async_wait(use_awaitable);
        HttpReply asked;
        try {
            asked = co_await http.exchange(http::verb::get, path, "");
        } catch (const std::exception&) {
            continue; // a server restarting, a network that comes and goes
        }
        // Unlike a failed exchange, an answer other than 200 ends the polling, since the server
        // was reached and did not give the request's state.
        if (asked.status != 200) {
            co_return AccessAnswer{AccessAnswer::Kind::refused, "",
                                   "the server no longer knows the request (HTTP " +
                                       std::to_string(asked.status) + "); was it restarted?"};
        }
        // Any other state, or a body that is no JSON, leads to another round.
        if (text(asked.body, "state") == "COMPLETED") {
            co_return completed(asked.body);
        }
    }
}

} // namespace

// Runs the coroutine on an io_context of its own and blocks until it has ended, which keeps the
// locals and arguments it refers to alive.
AccessAnswer requestAccess(const SourceAddress& server, const std::string& clientId,
                           std::chrono::milliseconds wait, std::chrono::milliseconds poll,
                           const std::function<void()>& pending, const TlsTrust& given,
                           PinnedCertificate* pinned) {
    asio::io_context io;
    AccessAnswer answer;
    // A copy, because the handshakes may add a fingerprint to it while the caller's trust is
    // const; what was added goes back through `pinned`.
    TlsTrust trust = given;
    PinCheck pin;
    asio::co_spawn(io, ask(io, server, clientId, wait, poll, pending, trust, pin),
                   [&answer](std::exception_ptr failure, AccessAnswer result) {
                       // Reached with a failure only for what ask() did not catch itself, for
                       // example an exception thrown by `pending`.
                       if (!failure) {
                           answer = std::move(result);
                           return;
                       }
                       try {
                           std::rethrow_exception(failure);
                       } catch (const std::exception& e) {
                           answer = {AccessAnswer::Kind::unreachable, "", e.what()};
                       }
                   });
    io.run();
    // `pinned` is left untouched for a plain connection or when trust does not pin. Otherwise it
    // is filled whatever the answer was, so a changed certificate shows even when the server
    // counts as unreachable.
    if (pinned && server.tls && trust.pinning()) {
        *pinned = {trust.pinned, pin.changed};
    }
    return answer;
}

// Each call draws a fresh id, so a caller that wants to be known to the server under the same id
// has to keep it.
std::string newClientId() {
    return boost::uuids::to_string(boost::uuids::random_generator()());
}

} // namespace velkaro::live
