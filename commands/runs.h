// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/calculator.h"
#include "commands/field_rule.h"
#include "platform/math_failure.h"
#include "platform/numtext.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// A GPS speed and its real slip as "Schlupf berechnen" writes them back
// (Edit5 and StaticText5).
struct RunSlip {
    std::string gps, slip;
};

// What the slip of measured runs gives, as far as it got.
struct RunsOutcome {
    // Of two or more runs, the first whose GPS text is no number: a mean
    // needs numbers, so nothing else is computed.
    std::optional<std::size_t> noNumber;
    SpeedInputs inUse;                  // the speed command's values in use
    std::vector<RunSlip> runs;          // each run's own slip, in order
    std::optional<RunSlip> mean;        // the mean speed and its slip; one run is its own mean
    std::optional<double> meanKmh;      // the mean as a number, for a chart
    std::vector<std::string> warnings;  // the calculator's input warnings, in order
    std::optional<MathFailure> failure; // the arithmetic failure that ended it early
};

// The slip of one or more GPS runs at one setting: "Neu berechnen" with the
// four fields and the cup, then "Schlupf berechnen" for each run on a copy
// of that calculator, then for two or more the mean speed (one step in the
// extended format) typed as its text. A single run is the window's slip
// command as it is: a text that is no number is warned about and leaves the
// fresh calculator's 0.
//   {"21", "2", "5500", "0"}, {"37.5", "42.5"} ->
//     runs {37.5, 57.39}, {42.5, 51.71}, mean {40, 54.55}
//   {"21", "2", "5500", "0"}, {"40", "fast"} -> noNumber 1
RunsOutcome slipOfRuns(const SpeedInputs& fields, bool cupped, const std::vector<std::string>& gps,
                       const NumberFormat& format);

// A measured run in the planner: the engine speed and the GPS speeds there
// and back (the way back may be empty), with the setup's pitch, gear ratio
// and cup.
struct RunSetup {
    std::string pitch, gearRatio;
    bool cupped = false;
};
struct RunInputs {
    std::string engineRpm, gpsOut, gpsBack;
};

// The slip of a measured run under the one input rule: a run with a faulty
// text (a setup field or one of its own) is not computed, and `fault` names
// the first. Otherwise the texts are those of slipOfRuns: the mean speed,
// the slip of each run and the slip of the mean. A slip outside 0 to 60 %
// (a GPS above the theory gives one below 0) is computed and sets
// `implausibleSlip`.
enum class RunField { pitch, gearRatio, engineRpm, gpsOut, gpsBack };
struct RunFault {
    RunField field;
    FieldFault fault;
};
struct RunResults {
    std::string mean, slipOut, slipBack, slipMean;
    std::optional<double> meanKmh; // for the chart's marker
    std::optional<RunFault> fault;
    std::optional<MathFailure> failure;
    bool implausibleSlip = false;
};
RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format);

} // namespace velkaro
