// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/speed_core.h"
#include "platform/math_failure.h"

#include <optional>

namespace velkaro {

// The quantity a solve looks for; the speed itself is what the speed command
// gives, so it is not solved here.
enum class Unknown { pitch, gearRatio, engineRpm, slip };

// Four of the five quantities of the speed command; the unknown's own field
// is not read. The speed is the shown real speed in `unit`, cup bonus
// included when `cupped`.
struct SolveQuestion {
    Unknown unknown = Unknown::slip;
    double pitch = 0;     // inches
    double gearRatio = 0; // engine turns per propeller turn
    double engineRpm = 0; // revolutions per minute
    double slip = 0;      // percent
    double speed = 0;     // in `unit`
    SpeedUnit unit = SpeedUnit::kmh;
    bool cupped = false;
};

struct Solution {
    // The question as used: a zero pitch, gear ratio or engine speed replaced
    // by 19, 2 or 1000, as the speed command does.
    SolveQuestion inUse;
    std::optional<double> value; // absent after an arithmetic failure
    MathFailure failure = MathFailure::none;
};

// Runs the speed command backwards, each step in the extended format and
// stored as a double, as the speed command evaluates its own steps:
//   speed in km/h    = speed (km/h), speed * 1.609 (mph), speed * 1.852 (knots)
//   speed less bonus = speed in km/h - 4.2 when cupped
//   slip:   theoretical = ((2.54 * pitch) * 60 * (rpm / gear)) / 100000 as the
//           speed command has it; slip = ((theoretical - speed) * 100) / theoretical
//   others: theoretical = (speed * 100) / (100 - slip), then
//           pitch = (((theoretical * 100000) / (rpm / gear)) / 60) / 2.54
//           rpm   = ((theoretical * 100000) / ((2.54 * pitch) * 60)) * gear
//           gear  = rpm / ((theoretical * 100000) / ((2.54 * pitch) * 60))
// The unrounded real speed of the speed command then equals the given speed
// in km/h up to the last bits, so feeding the result back shows the given
// speed to two decimals.
//   pitch 21, gear 2, rpm 5600, 72 km/h     -> slip 19.6529005302909
//   pitch 21, gear 2, rpm 5500, slip 100    -> MathFailure::divisionByZero
Solution solve(const SolveQuestion& question);

} // namespace velkaro
