// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/source_address.h"

#include <chrono>
#include <string>
#include <vector>

namespace velkaro::live {

// A live source that announces itself on the local network (mDNS/DNS-SD):
// a Signal K server (_signalk-wss._tcp, _signalk-ws._tcp) or NMEA 0183 over
// TCP (_nmea-0183._tcp).
struct FoundService {
    // In the order of preference.
    enum class Kind { signalKTls, signalK, nmea0183 };
    Kind kind = Kind::signalK;
    std::string name;     // the instance name, "Boat SK"
    std::string hostName; // "boat.local"
    std::string address;  // "192.168.1.5"; "fe80::1%wlan0" for a link-local one
    std::string port;     // "3000"
    bool thisComputer = false;
};

// "ws://192.168.1.5:3000", "wss://[fd00::5]:3443", "tcp://192.168.1.5:10110".
std::string sourceText(const FoundService& service);
SourceAddress sourceAddress(const FoundService& service);
// What the service sends: Signal K or NMEA 0183.
LiveFormat formatOf(const FoundService& service);
// "Signal K \"Boat SK\" on boat.local (ws://192.168.1.5:3000)"
std::string describe(const FoundService& service);

// The rule that picks one of several, first to last:
//   1. Signal K before NMEA 0183: it names engines and sources and takes the
//      published slip;
//   2. Signal K over TLS (wss) before plain (ws): a token never crosses the
//      network in the clear;
//   3. a service on this computer before one elsewhere: no network between;
//   4. by name, then host name, then address: the same choice every time.
// Sorts `services` by it; the first is the choice.
void sortByPreference(std::vector<FoundService>& services);
// The step of the rule that put services[0] before services[1].
enum class FirstBecause { onlyOne, signalK, tls, thisComputer, name };
FirstBecause firstBecause(const std::vector<FoundService>& services);
// The same in words: "the only one found", "Signal K before NMEA 0183",
// "wss before ws", "this computer first", "first by name".
std::string whyFirst(const std::vector<FoundService>& services);

// What a look-up found, sorted by preference, each service once (an IPv4
// address where it has one); or why nothing could be looked for.
struct FoundServices {
    std::vector<FoundService> services;
    std::string failure; // empty when the look-up ran
};

// Whether this build can look (Avahi, the system's mDNS daemon, on Linux).
bool canFindServices();

// Asks the avahi-daemon for the three service types on every interface and
// resolves each instance; returns once the daemon has answered all it
// knows and something was found, otherwise after `wait`. Without a daemon it returns at once with
// a failure: "the avahi-daemon is not running (Daemon not running)".
FoundServices findServices(std::chrono::milliseconds wait);

} // namespace velkaro::live
