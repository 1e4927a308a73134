// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/reading.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::live {

// The subscribe message sent after connecting with "?subscribe=none": our own
// vessel's speed over ground and every engine's revolutions.
std::string signalKSubscribe();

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
// read; other paths are passed over. The server's hello message names our
// vessel; before one, "vessels.self" and the first vessel context seen are
// ours. What cannot be read is counted in `drops`, value by value.
class SignalKReader {
  public:
    void read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops);
    const std::string& self() const { return self_; }

  private:
    std::string self_; // "vessels.urn:mrn:..."; empty until known
};

} // namespace velkaro::live
