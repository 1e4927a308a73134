// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro::live {

// Microseconds since 1970 in UTC: a recording's time or the time of arrival.
using Time = std::chrono::sys_time<std::chrono::microseconds>;

// fixQuality and hdop describe a GNSS source's fix, not a value shown: the
// session weighs them when it chooses a speed source. fixQuality is one of
// the FixQuality ranks below.
enum class Quantity { speedKmh, engineRpm, fixQuality, hdop };

// A fix as the receiver reports it, worst to best: Signal K
// navigation.gnss.methodQuality, NMEA GGA quality, RMC mode.
enum class FixQuality { none = 0, gnss = 1, differential = 2, rtkFloat = 3, rtkFixed = 4 };
// "no fix", "GNSS", "differential", "RTK float", "RTK fixed"
const char* fixQualityText(FixQuality quality);

// One value read from a source, already in the calculator's units: the
// speed over ground in km/h or an engine's revolutions per minute.
struct Reading {
    Quantity quantity = Quantity::speedKmh;
    double value = 0;
    std::string engine; // the Signal K propulsion id or the NMEA engine number; rpm only
    std::string source; // Signal K "$source", or "nmea0183.<talker>"
    // The time the data itself gives (a Signal K update's timestamp; for NMEA
    // the last RMC or ZDA time); absent when it gives none yet.
    std::optional<Time> recorded;
    // Whether `recorded` belongs to this value (Signal K) rather than to an
    // earlier sentence (NMEA): only then does a repeat of it mean a resend.
    bool ownTimestamp = false;
};

// "2026-12-15T13:05:07.25Z", "2026-12-15T15:05:07+02:00"; nothing for any
// other text. Fractions finer than microseconds are cut off.
std::optional<Time> parseIsoTime(std::string_view text);

// Milliseconds, always three digits, UTC.
//   isoTime(parseIsoTime("2026-12-15T13:05:07.25Z")) -> "2026-12-15T13:05:07.250Z"
std::string isoTime(Time time);

} // namespace velkaro::live
