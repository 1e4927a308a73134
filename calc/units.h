// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/speed_core.h"

#include <optional>

namespace velkaro {

// The unit conversions of instrument data and of the chart, each one step in
// the extended format stored as a double (the constants: calc/constants.h);
// nothing when the step fails (a result beyond the double range).
//   kmhFromMetresPerSecond(5.0) -> 18       kmhFromKnots(10.0) -> 18.52
//   kmhFromKnots(1.7e308)       -> nothing  rpmFromHertz(45.5) -> 2730
//   ratioFromPercent(37.5)      -> 0.375
std::optional<double> kmhFromMetresPerSecond(double metresPerSecond);
std::optional<double> kmhFromKnots(double knots);
std::optional<double> rpmFromHertz(double hertz);
std::optional<double> ratioFromPercent(double percent);

// A speed in km/h in `unit`, divided as the speed command divides its real
// speed, not rounded: where a chart places a speed.
//   speedInUnit(79.21, SpeedUnit::mph) -> 49.2293...   (kmh: as it is)
std::optional<double> speedInUnit(double kmh, SpeedUnit unit);
// The same rounded to two decimals, as the speed command shows it.
//   shownSpeedInUnit(40, SpeedUnit::knots) -> 21.6
//   shownSpeedInUnit(18.52, SpeedUnit::knots) -> 10
std::optional<double> shownSpeedInUnit(double kmh, SpeedUnit unit);

} // namespace velkaro
