// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

namespace velkaro {

// The speed command's inputs as numbers.
struct SpeedSetup {
    double pitchInches = 0;
    double gearRatio = 0; // engine turns per propeller turn
    double engineRpm = 0; // revolutions per minute
    double slipPercent = 0;
    bool cupped = false; // the cup bonus applies
};

// A zero pitch, gear ratio or engine speed (negative zero too) replaced by
// 19, 2 or 1000, as the speed command does; the rest as given.
//   {0, 0, 5500, 10} -> {19, 2, 5500, 10}     {-0.0, 1.5, 0, 0} -> {19, 1.5, 1000, 0}
SpeedSetup withDefaults(SpeedSetup setup);

// The speed command's steps, each evaluated in the extended format and stored
// as a double:
//   pitchFactor    = (2.54 * pitch) * 60
//   propellerRpm   = engine rpm / gear ratio
//   theoreticalKmh = (pitchFactor * propellerRpm) / 100000
//   slipLossKmh    = (theoreticalKmh * slip) / 100
//   cupped         = setup.cupped
//   realKmh        = theoreticalKmh - slipLossKmh, then rounded to two decimals
//   when cupped: theoreticalKmh = 4.2 + theoreticalKmh, realKmh = 4.2 + realKmh
//   mph            = realKmh / 1.609,  knots = realKmh / 1.852, each rounded to two decimals
struct SpeedSteps {
    double pitchFactor = 0; // cm of advance per propeller turn, times 60
    double propellerRpm = 0;
    double theoreticalKmh = 0; // without slip; with the cup bonus when cupped
    double slipLossKmh = 0;
    double realKmh = 0; // shown, two decimals
    double mph = 0;     // shown, two decimals
    double knots = 0;   // shown, two decimals
    bool cupped = false;
};

// Runs the steps above in order on `setup` as it is (no defaults: see
// withDefaults). A failing step leaves its own member and every later one as
// they were and names its kind; the earlier members hold their new values.
//   {21, 2, 5500, 10}               -> realKmh 79.21, mph 49.23, knots 42.77
//   {21, 2, 5500, 10, cupped}       -> realKmh 83.41, mph 51.84, knots 45.04
//   {1e308, 2, 5500, 10}            -> MathFailure::overflow, nothing changed
//   {21, 0, 5500, 10}               -> MathFailure::divisionByZero, pitchFactor 3200.4 only
MathFailure computeSpeed(const SpeedSetup& setup, SpeedSteps& steps);

// The slip command's steps on the GPS speed in `steps.gpsKmh`:
//   speedDifferenceKmh = theoretical - gps
//   slipPercent        = (speedDifferenceKmh * 100) / theoretical, rounded to two decimals
//   gpsKmh             rounded to two decimals (only now: the slip uses it unrounded)
// A failing step leaves its own member and every later one as they were.
//   theoretical 87.99..., gps 40     -> difference 47.99..., slip 54.55
//   theoretical 0, gps 40            -> MathFailure::divisionByZero, difference -40
struct SlipSteps {
    double gpsKmh = 0;
    double speedDifferenceKmh = 0;
    double slipPercent = 0; // shown, two decimals
};
MathFailure computeSlip(double theoreticalKmh, SlipSteps& steps);

} // namespace velkaro
