// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/solve.h"
#include "commands/calculator.h"
#include "commands/field_rule.h"
#include "platform/math_failure.h"
#include "platform/numtext.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// The five quantities of a solve, in the order of the speed command's fields
// and then the speed.
enum class SolveField { pitch, gearRatio, engineRpm, slip, speed };

// Four of the five as typed; the unknown's own text is not read. The speed
// is in `unit`.
struct SolveRequest {
    std::array<std::string, 5> texts; // by SolveField
    SolveField unknown = SolveField::slip;
    SpeedUnit unit = SpeedUnit::kmh;
    bool cupped = false;
};

// What a solve gives, as far as it got.
struct SolveOutcome {
    // The first given text that is no number, the speed checked first;
    // nothing is computed then. (An unknown speed is the speed command, which
    // warns instead.)
    std::optional<SolveField> noNumber;
    // The given values as the solve used them (a zero pitch, gear ratio or
    // engine speed is the speed command's default); the unknown's is empty.
    // With an unknown speed, the speed command's four fields in use.
    std::array<std::string, 5> inUse;
    std::optional<std::string> value;   // the unknown, absent after a failure
    std::optional<double> number;       // the same as a number
    std::optional<SpeedResults> speeds; // with an unknown speed, in all three units
    std::vector<std::string> warnings;  // the speed command's input warnings
    std::optional<MathFailure> failure; // the arithmetic failure that left no value
};

// Any one of the five from the other four: the speed command backwards
// (calc/solve.h) or, for the speed, the speed command on a fresh calculator.
//   pitch 21, gear 2, rpm 5600, 72 km/h, unknown slip -> value "19.6529005302909"
//   pitch 21, gear 2, rpm 5500, slip 10, unknown speed -> value "79.21" (km/h)
//   pitch "x", unknown slip                            -> noNumber pitch
SolveOutcome solveOne(const SolveRequest& request, const NumberFormat& format);

// The planner's "Lösen": the unknown is the one empty field, and every given
// field must pass the one input rule. Without `unknown` the question was
// refused and `problem` says why; otherwise `value` is the unknown's text
// (empty after an arithmetic failure, which `failure` then names).
// A given slip outside 0 to 60 % is computed and marked with
// `implausibleSlip`; so is a solved one, and a solved pitch, gear ratio or
// engine speed that is not above zero sets `notAboveZero`.
//   {"21", "2", "5600", "", "72"} -> unknown slip, value "19.6529005302909"
//   {"21", "", "5600", "", "72"}  -> problem notExactlyOneEmpty
enum class SolveProblem { notExactlyOneEmpty, noNumber, notAboveZero, notBelowHundred };
struct SolveInputs {
    std::array<std::string, 5> texts; // by SolveField; the unknown one empty
    SpeedUnit unit = SpeedUnit::kmh;
    bool cupped = false;
};
struct SolveAnswer {
    std::optional<SolveField> unknown;
    std::optional<SolveProblem> problem;
    std::optional<SolveField> faultyField; // with the field faults
    std::string value;
    std::optional<MathFailure> failure;
    bool implausibleSlip = false;
    bool notAboveZero = false;
};
SolveAnswer solveFor(const SolveInputs& inputs, const NumberFormat& format);

} // namespace velkaro
