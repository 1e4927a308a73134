// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/speed_core.h"
#include "platform/math_failure.h"
#include "platform/numtext.h"

#include <functional>
#include <optional>
#include <string>

namespace velkaro {

// The program-wide calculator record: all zero at start, kept for the whole
// run, changed only by the speed and slip commands. A text that is no number
// leaves its value as the last command had it.
struct CalculatorState {
    SpeedSetup setup; // the values in use, defaults included
    SpeedSteps speed;
    SlipSteps slip; // gpsKmh as measured
};

// The speed command's four fields, Edit4, Edit3, Edit1 and Edit2: as it reads
// them, and as it writes the values in use back.
struct SpeedInputs {
    std::string pitch, gearRatio, engineRpm, slip;
};

// The texts of StaticText1, StaticText2 and StaticText3.
struct SpeedResults {
    std::string kmh, mph, knots;
};

struct SpeedOutputs {
    SpeedInputs fieldsInUse;            // always written, before any arithmetic
    std::optional<SpeedResults> speeds; // absent after an arithmetic failure
};

// The texts of Edit5 and StaticText5; absent when the command failed before
// writing them.
struct SlipOutputs {
    std::optional<std::string> gpsSpeed;
    std::optional<std::string> computedSlip;
};

// Outputs written up to the point where the command ended, and the kind of
// the arithmetic failure that ended it early, if any; each front end words
// the kind itself.
template <class Outputs> struct CommandResult {
    Outputs outputs;
    std::optional<MathFailure> failure;
};

// Shows the input warning; the command goes on once it returns.
using Warn = std::function<void(const std::string& text)>;

inline constexpr const char* kSpeedWarning =
    "Bitte Komma benutzen und keine buchstaben!! / Use commas and do not use letters";
inline constexpr const char* kSlipWarning =
    "Bitte Komma benutzen und keine Buchstaben!! / Use commas and do not use letters";

class Calculator {
  public:
    // "Neu berechnen". `warn` is called at most once, after the conversions and
    // before any output; `cupped` is the check box as it stands after that.
    //   {"21", "2", "5500", "10"}, not cupped -> fields 21 2 5500 10, speeds 79.21 49.23 42.77
    CommandResult<SpeedOutputs> speed(const SpeedInputs& inputs, bool cupped, const Warn& warn,
                                      const NumberFormat& format);

    // "Schlupf berechnen": the real slip of the GPS speed against the
    // theoretical speed of the last speed command.
    //   after the example above, "40" -> Edit5 "40", slip "54.55"
    CommandResult<SlipOutputs> slip(const std::string& gpsSpeed, const Warn& warn,
                                    const NumberFormat& format);

  private:
    CalculatorState state_;
};

} // namespace velkaro
