// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/discovery.h"

#include <algorithm>
#include <tuple>

namespace velkaro::live {

namespace {

// The stream without a subscription, as for a typed ws:// address.
constexpr const char* kStream = "/signalk/v1/stream?subscribe=none";

std::string bracketed(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

} // namespace

std::string sourceText(const FoundService& service) {
    const char* scheme = "";
    switch (service.kind) {
    case FoundService::Kind::signalKTls:
        scheme = "wss://";
        break;
    case FoundService::Kind::signalK:
        scheme = "ws://";
        break;
    case FoundService::Kind::nmea0183:
        scheme = "tcp://";
        break;
    }
    return scheme + bracketed(service.address) + ":" + service.port;
}

SourceAddress sourceAddress(const FoundService& service) {
    SourceAddress address;
    switch (service.kind) {
    case FoundService::Kind::signalKTls:
    case FoundService::Kind::signalK:
        address.kind = SourceAddress::Kind::webSocket;
        address.target = kStream;
        break;
    case FoundService::Kind::nmea0183:
        address.kind = SourceAddress::Kind::tcp;
        break;
    }
    // Both Signal K kinds get the same kind and target above, so this flag alone tells wss from
    // ws.
    address.tls = service.kind == FoundService::Kind::signalKTls;
    // The bare address, without the brackets that sourceText() puts around IPv6.
    address.host = service.address;
    address.port = service.port;
    return address;
}

LiveFormat formatOf(const FoundService& service) {
    // The dereference relies on the SourceAddress overload having an answer for both kinds that
    // sourceAddress() sets, webSocket and tcp.
    return *formatOf(sourceAddress(service));
}

std::string describe(const FoundService& service) {
    std::string text = std::string(formatName(formatOf(service))) + " \"" + service.name + "\"";
    if (!service.hostName.empty()) {
        text += " on " + service.hostName;
    }
    return text + " (" + sourceText(service) + ")";
}

void sortByPreference(std::vector<FoundService>& services) {
    // The kinds compare by their order in the enum, so moving an enumerator changes the
    // preference. Ports compare as text: "10110" comes before "3000".
    std::stable_sort(
        services.begin(), services.end(), [](const FoundService& a, const FoundService& b) {
            // thisComputer sorts true first.
            return std::tie(a.kind, b.thisComputer, a.name, a.hostName, a.address, a.port) <
                   std::tie(b.kind, a.thisComputer, b.name, b.hostName, b.address, b.port);
        });
}

// Expects the list already sorted by sortByPreference() and looks at its first two only. The tests
// below must keep the order of the sort's keys, as the first difference is the reason: a wss
// service elsewhere before a ws one on this computer gives tls, not thisComputer.
FirstBecause firstBecause(const std::vector<FoundService>& services) {
    if (services.size() < 2) {
        return FirstBecause::onlyOne;
    }
    const FoundService& a = services[0];
    const FoundService& b = services[1];
    if (formatOf(a) != formatOf(b)) {
        return FirstBecause::signalK;
    }
    if (a.kind != b.kind) {
        return FirstBecause::tls;
    }
    if (a.thisComputer != b.thisComputer) {
        return FirstBecause::thisComputer;
    }
    // Also the answer when the names are equal and the host name, address or port decided.
    return FirstBecause::name;
}

std::string whyFirst(const std::vector<FoundService>& services) {
    switch (firstBecause(services)) {
    case FirstBecause::onlyOne:
        return "the only one found";
    case FirstBecause::signalK:
        return "Signal K before NMEA 0183";
    case FirstBecause::tls:
        return "wss before ws";
    case FirstBecause::thisComputer:
        return "this computer first";
    case FirstBecause::name:
        break;
    }
    return "first by name";
}

} // namespace velkaro::live
