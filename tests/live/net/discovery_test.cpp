// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro::live {
namespace {

using Kind = FoundService::Kind;

// Checks how found services are ranked, how the choice is explained and how a service is written
// as an address. Services built here differ from the defaults just in what a case is about.
// sortByPreference() orders a list in place, whyFirst() then explains its first element, and
// sourceText() gives the address text that parseSourceAddress() must read back to the same parts.
FoundService service(Kind kind, std::string name, bool thisComputer = false,
                     std::string address = "192.168.1.5", std::string port = "3000") {
    return {kind, std::move(name), "boat.local", std::move(address), std::move(port), thisComputer};
}

// The first of several, and the reason given, for each step of the rule.
TEST(DiscoveryRule, ChoosesByKindThenPlaceThenName) {
    // In the rows about kind and place, the winner is named "Z" and would lose by the next rules.
    // For example, Signal K "Z" on another computer beats NMEA "A" on this one. This pins the
    // order of the rules and not just their existence.
    const struct {
        const char* what;
        std::vector<FoundService> found;
        std::string chosen;
        std::string why;
    } cases[] = {
        {"one", {service(Kind::nmea0183, "Bridge")}, "Bridge", "the only one found"},
        {"Signal K before NMEA, whatever the name and place",
         {service(Kind::nmea0183, "A", true), service(Kind::signalK, "Z")},
         "Z",
         "Signal K before NMEA 0183"},
        {"wss before ws",
         {service(Kind::signalK, "A", true), service(Kind::signalKTls, "Z")},
         "Z",
         "wss before ws"},
        {"this computer first",
         {service(Kind::signalK, "A"), service(Kind::signalK, "Z", true)},
         "Z",
         "this computer first"},
        {"by name",
         {service(Kind::signalK, "Mast"), service(Kind::signalK, "Boat")},
         "Boat",
         "first by name"},
    };
    // Taken by value because the cases are const and the sort changes the list.
    for (auto c : cases) {
        sortByPreference(c.found);
        EXPECT_EQ(c.found[0].name, c.chosen) << c.what;
        EXPECT_EQ(whyFirst(c.found), c.why) << c.what;
    }
}

// The same services in any order give the same choice.
TEST(DiscoveryRule, OrderOfArrivalDoesNotMatter) {
    // The two services named "A" differ in nothing but their address. If the order stopped at the
    // name they would tie, and the reversed list could end up the other way round.
    std::vector<FoundService> found = {service(Kind::nmea0183, "N"), service(Kind::signalK, "B"),
                                       service(Kind::signalK, "A", false, "10.0.0.2"),
                                       service(Kind::signalK, "A", false, "10.0.0.1")};
    std::vector<FoundService> reversed(found.rbegin(), found.rend());
    sortByPreference(found);
    sortByPreference(reversed);
    // The four address texts are all different, so equal texts at each place mean the same order.
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(sourceText(found[i]), sourceText(reversed[i])) << i;
    }
    EXPECT_EQ(sourceText(found[0]), "ws://10.0.0.1:3000");
}

// An IPv6 address is put in brackets because its own colons would otherwise run into the one
// before the port. A zone such as %wlan0 stays inside them.
TEST(DiscoveryRule, AddressesAsTyped) {
    const struct {
        FoundService found;
        std::string text;
    } cases[] = {
        {service(Kind::signalK, "S", false, "192.168.1.5", "3000"), "ws://192.168.1.5:3000"},
        {service(Kind::signalKTls, "S", false, "fd00::5", "3443"), "wss://[fd00::5]:3443"},
        {service(Kind::nmea0183, "N", false, "fe80::1%wlan0", "10110"),
         "tcp://[fe80::1%wlan0]:10110"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sourceText(c.found), c.text);
        // What was found is what a typed address would give.
        const auto typed = parseSourceAddress(c.text);
        ASSERT_TRUE(typed) << c.text;
        const SourceAddress made = sourceAddress(c.found);
        EXPECT_EQ(made.kind, typed->kind) << c.text;
        EXPECT_EQ(made.tls, typed->tls) << c.text;
        EXPECT_EQ(made.host, typed->host) << c.text;
        EXPECT_EQ(made.port, typed->port) << c.text;
        EXPECT_EQ(made.target, typed->target) << c.text;
    }
    EXPECT_EQ(describe(service(Kind::signalK, "Boat SK")),
              "Signal K \"Boat SK\" on boat.local (ws://192.168.1.5:3000)");
}

} // namespace
} // namespace velkaro::live
