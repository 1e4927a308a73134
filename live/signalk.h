// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/reading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::live {

// The subscribe message sent after connecting with "?subscribe=none": our own
// vessel's speed over ground, its GNSS fix quality and HDOP, and every
// engine's revolutions; with `slips` also the slip values on the server,
// to see our own published ones come back.
std::string signalKSubscribe(bool slips = false);

// The delta that puts a smoothed slip (percent) on the server as the ratio
// its derived-data plugin uses, at `time`; null when there is no slip.
//   signalKSlipDelta("port", 2026-12-15T10:00:00Z, 37.5)
//   -> {"context":"vessels.self","updates":[{"timestamp":"2026-12-15T10:00:00.000Z",
//       "values":[{"path":"propulsion.port.drive.propeller.slip","value":0.375}]}]}
std::string signalKSlipDelta(const std::string& engine, Time time,
                             std::optional<double> slipPercent);

// Reads Signal K delta messages, one per line or WebSocket message:
//   {"context":"vessels.self","updates":[{"$source":"nmea0183.GP",
//     "timestamp":"2026-12-15T13:05:07.000Z",
//     "values":[{"path":"navigation.speedOverGround","value":5.0}]}]}
//   -> Reading{speedKmh, 18, "", "nmea0183.GP", 13:05:07}
// navigation.speedOverGround (m/s) and propulsion.<id>.revolutions (Hz) are
// read, and navigation.gnss.methodQuality and .horizontalDilution, which
// weigh a GNSS source; other paths are passed over. The server's hello message names our
// vessel; before one, "vessels.self" and the first vessel context seen are
// ours. What cannot be read is counted in `drops`, value by value.
class SignalKReader {
  public:
    void read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops);
    const std::string& self() const { return self_; }
    // The propulsion.<id>.drive.propeller.slip values seen: a server that
    // took our published slip sends it back to a subscriber.
    std::uint64_t slips() const { return slips_; }

  private:
    std::string self_; // "vessels.urn:mrn:..."; empty until known
    std::uint64_t slips_ = 0;
};

} // namespace velkaro::live
