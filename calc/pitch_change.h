// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

namespace velkaro {

// The full-throttle engine speed another pitch of the same propeller is
// expected to give, from one measured at full throttle. Each step is
// evaluated in the extended format and stored as a double:
//   pitchChange     = pitch new - pitch now
//   rpmProportional = (rpm * pitch now) / pitch new, rounded to two decimals
//   rpmRuleOfThumb  = rpm - pitchChange * 250 (200 when cupped), two decimals
// A failing step leaves its own member and every later one as they were.
//   5600 rpm, 21 -> 19               -> change -2, 6189.47, 6100
//   5600 rpm, 21 -> 23, cupped       -> change 2, 5113.04, 5200
//   5600 rpm, 21 -> 0                -> MathFailure::divisionByZero, change -21 only
struct PitchChangeSteps {
    double pitchChange = 0; // inches, new less now
    double rpmProportional = 0;
    double rpmRuleOfThumb = 0;
};
MathFailure computePitchChange(double engineRpm, double pitchNow, double pitchNew, bool cupped,
                               PitchChangeSteps& steps);

// An engine's rated full-throttle band and the points of it that choosing a
// pitch aims at:
//   middle       = from + (to - from) * 0.5
//   threeQuarter = from + (to - from) * 0.75
//   5000 to 6000 -> middle 5500, threeQuarter 5750
struct RpmBandPoints {
    double width = 0;
    double middle = 0;
    double threeQuarter = 0;
};
MathFailure computeBandPoints(double fromRpm, double toRpm, RpmBandPoints& points);

// How far an engine speed lies from a target, as a magnitude:
//   5600 from 5750 -> 150     5900 from 5750 -> 150
MathFailure computeRpmDistance(double rpm, double target, double& distance);

} // namespace velkaro
