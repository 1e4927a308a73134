// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/source_address.h"

#include <string_view>

namespace velkaro::live {

namespace {

// Turns the text that names a live source into a checked SourceAddress and tells which data format
// such a source sends. parseSourceAddress() picks the kind by prefix, cuts the rest into authority
// and target, and lets splitHostPort() and validPort() judge host and port. A text that fails a
// check gives nothing rather than a half-filled address.
constexpr std::string_view kStream = "/signalk/v1/stream?subscribe=none";

// Digits only, since std::stoi would also take a sign or leading blanks, and at most five of them,
// so it cannot overflow. "99999" passes the length and fails the range; "0" fails too.
bool validPort(std::string_view port) {
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const int number = std::stoi(std::string(port));
    return number > 0 && number < 65536;
}

// "host", "host:port", "[v6]", "[v6]:port"; the host may be empty.
bool splitHostPort(std::string_view authority, std::string& host, std::string& port,
                   const char* defaultPort) {
    std::string_view portText;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // "[::1]:3000": the bracket closes at 4, so the host is the three characters "::1" and the
        // rest is ":3000".
        host = authority.substr(1, close - 1);
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            return false;
        }
        portText = rest.empty() ? rest : rest.substr(1);
    } else {
        // Cuts at the first colon, so an IPv6 address without brackets fails: "::1" leaves ":1" as
        // its port.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        portText =
            colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
        if (colon != std::string_view::npos && portText.empty()) {
            return false;
        }
    }
    port = portText.empty() ? std::string(defaultPort) : std::string(portText);
    return validPort(port) && host.find_first_of(" /?#@") == std::string::npos;
}

} // namespace

std::optional<SourceAddress> parseSourceAddress(const std::string& text) {
    SourceAddress address;
    const std::string_view view = text;
    if (view.starts_with("file:")) {
        address.path = text.substr(5);
        if (address.path.empty()) {
            return std::nullopt;
        }
        return address;
    }
    const auto scheme = view.find("://");
    if (scheme == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = view.substr(0, scheme);
    auto rest = view.substr(scheme + 3);
    const auto slash = rest.find('/');
    const auto authority = rest.substr(0, slash);
    const auto target = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    const char* defaultPort = "10110";
    if (name == "ws" || name == "wss") {
        address.kind = SourceAddress::Kind::webSocket;
        address.tls = name == "wss";
        defaultPort = address.tls ? "443" : "80";
        address.target =
            target.empty() || target == "/" ? std::string(kStream) : std::string(target);
    } else if (name == "tcp") {
        address.kind = SourceAddress::Kind::tcp;
    } else if (name == "udp") {
        address.kind = SourceAddress::Kind::udp;
    } else {
        return std::nullopt;
    }
    // Even a lone closing slash refuses a tcp or udp address.
    if (address.kind != SourceAddress::Kind::webSocket && !target.empty()) {
        return std::nullopt;
    }
    if (!splitHostPort(authority, address.host, address.port, defaultPort)) {
        return std::nullopt;
    }
    if (address.host.empty() && address.kind != SourceAddress::Kind::udp) {
        return std::nullopt;
    }
    return address;
}

std::optional<LiveFormat> formatOf(const SourceAddress& address) {
    switch (address.kind) {
    case SourceAddress::Kind::webSocket:
        return LiveFormat::signalK;
    case SourceAddress::Kind::tcp:
    case SourceAddress::Kind::udp:
        return LiveFormat::nmea0183;
    case SourceAddress::Kind::file:
        return std::nullopt;
    }
    return std::nullopt;
}

const char* formatName(LiveFormat format) {
    switch (format) {
    case LiveFormat::signalK:
        return "Signal K";
    case LiveFormat::nmea0183:
        return "NMEA 0183";
    }
    return "";
}

} // namespace velkaro::live
