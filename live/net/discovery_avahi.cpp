// SPDX-License-Identifier: GPL-3.0-or-later
// The look-up through the avahi-daemon (over D-Bus, by Avahi's client
// library), on the calling thread with a poll loop of its own.
#include "live/net/discovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <net/if.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace velkaro::live {

namespace {

// Asks the avahi-daemon for the service types in kTypes and turns its answers into a sorted list
// of services. findServices() opens a client on a poll loop of its own and starts one browser for
// each type. As the loop turns, browsed() starts a resolver for each new instance, and resolved()
// files the answer under the service's key. The callbacks share one Lookup, held on the stack of
// findServices(), whose counters and failure text tell the loop when to end. All of it runs on the
// calling thread, so nothing is locked.
struct Type {
    const char* name;
    FoundService::Kind kind;
};
// The array's size is also the number of browsers that findServices() waits for, so a type added
// here is waited for too.
constexpr std::array<Type, 3> kTypes = {{{"_signalk-wss._tcp", FoundService::Kind::signalKTls},
                                         {"_signalk-ws._tcp", FoundService::Kind::signalK},
                                         {"_nmea-0183._tcp", FoundService::Kind::nmea0183}}};

// The two flags serve better() alone and are not handed on with the service.
struct Found {
    FoundService service;
    bool v4 = false;
    bool linkLocal = false;
};

// The state the callbacks share. browsersDone counts browsers that have told all they know or
// failed; resolving counts resolvers started and not yet answered. A failure that is not empty
// ends the loop.
struct Lookup {
    AvahiClient* client = nullptr;
    int browsersDone = 0;
    int resolving = 0;
    std::string failure;
    // By type, name and domain: one service, however many interfaces and
    // protocols it was seen on.
    std::map<std::tuple<int, std::string, std::string>, Found> found;
};

// Reads the client's last error, so it belongs right after the call or event that failed.
std::string clientError(AvahiClient* client) {
    return avahi_strerror(avahi_client_errno(client));
}

// Better: IPv4, then a routable IPv6 address; a link-local IPv6 one last.
bool better(const Found& a, const Found& b) {
    // linkLocal is swapped between the sides so that not being link-local ranks higher: a routable
    // IPv6 a against a link-local b compares (false, true) > (false, false), which is true. Equals
    // are not better, so the one found first stays.
    return std::tie(a.v4, b.linkLocal) > std::tie(b.v4, a.linkLocal);
}

void resolved(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
              AvahiResolverEvent event, const char* name, const char* type, const char* domain,
              const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList*,
              AvahiLookupResultFlags flags, void* data) {
    auto& lookup = *static_cast<Lookup*>(data);
    // Counted down on a failed answer too; otherwise one service that cannot be resolved would
    // hold the loop until the deadline.
    --lookup.resolving;
    if (event == AVAHI_RESOLVER_FOUND && address) {
        const auto kind = std::find_if(kTypes.begin(), kTypes.end(),
                                       [&](const Type& t) { return std::string(t.name) == type; });
        Found found;
        found.service.kind = kind == kTypes.end() ? FoundService::Kind::signalK : kind->kind;
        found.service.name = name;
        found.service.hostName = hostName ? hostName : "";
        std::array<char, AVAHI_ADDRESS_STR_MAX> text{};
        avahi_address_snprint(text.data(), text.size(), address);
        found.service.address = text.data();
        found.service.port = std::to_string(port);
        found.service.thisComputer = (flags & AVAHI_LOOKUP_RESULT_LOCAL) != 0;
        found.v4 = protocol == AVAHI_PROTO_INET;
        found.linkLocal = !found.v4 && found.service.address.starts_with("fe80:");
        // A link-local address means something only together with its interface: fe80::1 seen on
        // wlan0 becomes fe80::1%wlan0. If the interface has no name any more, the address stays
        // bare.
        if (found.linkLocal) {
            std::array<char, IF_NAMESIZE> interfaceName{};
            if (if_indextoname(static_cast<unsigned>(interface), interfaceName.data())) {
                found.service.address += std::string("%") + interfaceName.data();
            }
        }
        const auto key = std::make_tuple(static_cast<int>(found.service.kind), std::string(name),
                                         std::string(domain));
        const auto known = lookup.found.find(key);
        // The entry is replaced whole, so that address, port and host name come from one answer.
        if (known == lookup.found.end() || better(found, known->second)) {
            lookup.found[key] = found;
        }
    }
    // Each resolver is freed after its first answer, so it takes one off the count and no more.
    avahi_service_resolver_free(resolver);
}

void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
             AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
             AvahiLookupResultFlags, void* data) {
    auto& lookup = *static_cast<Lookup*>(data);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        // Counted only when it was made: a resolver that could not be started never calls
        // resolved(), and the count would not come back to 0.
        if (avahi_service_resolver_new(lookup.client, interface, protocol, name, type, domain,
                                       AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), resolved,
                                       &lookup)) {
            ++lookup.resolving;
        }
        break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
        ++lookup.browsersDone;
        break;
    case AVAHI_BROWSER_FAILURE:
        lookup.failure = "the avahi-daemon failed to browse (" + clientError(lookup.client) + ")";
        ++lookup.browsersDone;
        break;
    // Neither ends a browser's first round, so the counts stay as they are; a service that leaves
    // during the look-up remains in the list.
    case AVAHI_BROWSER_REMOVE:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
        break;
    }
}

void clientState(AvahiClient* client, AvahiClientState state, void* data) {
    auto& lookup = *static_cast<Lookup*>(data);
    // This can be called from within avahi_client_new(), before lookup.client is set, so the error
    // is read from the client handed in.
    if (state == AVAHI_CLIENT_FAILURE) {
        lookup.failure = "the avahi-daemon went away (" + clientError(client) + ")";
    }
}

} // namespace

bool canFindServices() {
    return true;
}

FoundServices findServices(std::chrono::milliseconds wait) {
    FoundServices result;
    // Taken on entry, so the time spent reaching the daemon counts against the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Declared before the client, as the Lookup is, so that both outlive it: the client is freed
    // first, while its poll loop and the data of its callbacks still exist.
    const std::unique_ptr<AvahiSimplePoll, decltype(&avahi_simple_poll_free)> poll(
        avahi_simple_poll_new(), &avahi_simple_poll_free);
    if (!poll) {
        result.failure = "cannot look for services on the network (out of memory)";
        return result;
    }
    Lookup lookup;
    int error = 0;
    // Without the NO_FAIL flag a missing daemon is an error at once, never a wait.
    const std::unique_ptr<AvahiClient, decltype(&avahi_client_free)> client(
        avahi_client_new(avahi_simple_poll_get(poll.get()), AvahiClientFlags(0), clientState,
                         &lookup, &error),
        &avahi_client_free);
    if (!client) {
        result.failure =
            error == AVAHI_ERR_NO_DAEMON
                ? "the avahi-daemon is not running (" + std::string(avahi_strerror(error)) + ")"
                : "cannot reach the avahi-daemon (" + std::string(avahi_strerror(error)) + ")";
        return result;
    }
    lookup.client = client.get();
    // The browsers and their resolvers go with the client.
    for (const Type& type : kTypes) {
        // One type that cannot be browsed ends the whole look-up, with a failure and no services.
        if (!avahi_service_browser_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.name,
                                       nullptr, AvahiLookupFlags(0), browsed, &lookup)) {
            result.failure = "the avahi-daemon cannot browse for " + std::string(type.name) + " (" +
                             clientError(client.get()) + ")";
            return result;
        }
    }
    // Done once the daemon has told all it knows and each service is
    // resolved; with nothing found yet, a slow answer is waited for until
    // the end.
    while (lookup.failure.empty() && !(lookup.browsersDone == static_cast<int>(kTypes.size()) &&
                                       lookup.resolving == 0 && !lookup.found.empty())) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Running out of time is no failure: what was found so far is handed on. Less than a whole
        // millisecond left counts as none.
        if (left.count() <= 0) {
            break;
        }
        // Waits for at most 100 ms at a time, or less near the deadline; with 30 ms left it waits
        // for 30. Anything but 0 means the loop was told to quit or failed.
        if (avahi_simple_poll_iterate(
                poll.get(), static_cast<int>(std::min<long long>(left.count(), 100))) != 0) {
            break;
        }
    }
    // Both can be filled: services found before the daemon went away are still returned beside the
    // failure.
    result.failure = lookup.failure;
    for (const auto& [key, found] : lookup.found) {
        result.services.push_back(found.service);
    }
    sortByPreference(result.services);
    return result;
}

} // namespace velkaro::live
