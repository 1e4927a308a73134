// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/reading.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velkaro::live {

// Reads NMEA 0183 sentences, one per line, any talker:
//   RMC: speed over ground in knots, and the time and date
//   VTG: speed over ground, in km/h where given, else in knots
//   RPM: engine revolutions (source E, status A), the engine number as id
//   ZDA: the time and date
//   GGA: fix quality and HDOP; RMC's mode gives a fix quality too
//   "$GPRMC,130507.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,A*5C"
//     -> Reading{speedKmh, 18.00144, "", "nmea0183.GP", 2026-12-15T13:05:07Z}
// Every sentence must carry its checksum. A VTG or RPM sentence takes the
// time of the last RMC or ZDA. What cannot be read is counted in `drops`.
class Nmea0183Reader {
  public:
    void read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops);

  private:
    std::optional<Time> time_;
};

} // namespace velkaro::live
