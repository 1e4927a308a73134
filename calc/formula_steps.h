// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/constants.h"
#include "calc/speed_core.h"
#include "platform/extended.h"

namespace velkaro {

// Formula steps run in order until one fails; the later ones are skipped and
// their targets keep their values. Each step's expression runs inside its own
// FpStep, after the flags are cleared. Nothing here throws: an expression is
// arithmetic on Extended, whose operations and constructors never throw (a
// failure is a flag), and a throwing one would end the program. Saying so
// spares every caller the unwinding path around each step.
//   StepRun run;
//   run(quotient, [&] { return Extended(a) / b; });
//   run.rounded(quotient);
//   return run.failure();
class StepRun {
  public:
    template <class Expr> void operator()(double& target, Expr expr) noexcept {
        if (failure_ == MathFailure::none) {
            FpStep step;
            failure_ = step.storeInto(target, expr());
        }
    }
    // The target rounded to two decimals (see roundTo2DecimalsInPlace).
    void rounded(double& target) noexcept {
        if (failure_ == MathFailure::none) {
            failure_ = roundTo2DecimalsInPlace(target);
        }
    }
    bool failed() const noexcept { return failure_ != MathFailure::none; }
    MathFailure failure() const noexcept { return failure_; }

  private:
    MathFailure failure_ = MathFailure::none;
};

// The speed command's first steps, which solve also runs on its own. Private
// to calc/: the public entry is computeSpeed.
inline void pitchFactorStep(StepRun& run, double pitchInches, double& pitchFactor) noexcept {
    run(pitchFactor, [&] { return (kInchToCm * pitchInches) * kMinutesPerHour; });
}
inline void propellerRpmStep(StepRun& run, double engineRpm, double gearRatio,
                             double& propellerRpm) noexcept {
    run(propellerRpm, [&] { return Extended(engineRpm) / gearRatio; });
}
inline void theoreticalSpeedStep(StepRun& run, double pitchFactor, double propellerRpm,
                                 double& theoreticalKmh) noexcept {
    run(theoreticalKmh, [&] { return (Extended(pitchFactor) * propellerRpm) / kCmPerKm; });
}

// The slip of a speed against the theoretical speed, as "Schlupf berechnen"
// has it and solve runs it for an unknown slip:
//   difference = theoretical - speed
//   slip       = (difference * 100) / theoretical
inline void slipSteps(StepRun& run, double theoreticalKmh, double speedKmh,
                      double& speedDifferenceKmh, double& slipPercent) noexcept {
    run(speedDifferenceKmh, [&] { return Extended(theoreticalKmh) - speedKmh; });
    run(slipPercent, [&] { return (Extended(speedDifferenceKmh) * kHundred) / theoreticalKmh; });
}

// How many km one unit of distance is: 1.609 (a mile), 1.852 (a nautical
// mile), 1 (a km, never used in a step).
inline Extended kmPer(SpeedUnit unit) noexcept {
    switch (unit) {
    case SpeedUnit::mph:
        return kKmPerMile;
    case SpeedUnit::knots:
        return kKmPerNauticalMile;
    case SpeedUnit::kmh:
        break;
    }
    return Extended(1.0);
}

// A speed in km/h in `unit`, as the speed command converts its real speed
// (not rounded here): km/h / 1.609 (mph), km/h / 1.852 (knots); km/h is
// taken as it is, without a step.
inline void speedFromKmhStep(StepRun& run, double kmh, SpeedUnit unit, double& speed) noexcept {
    if (unit == SpeedUnit::kmh) {
        if (!run.failed()) {
            speed = kmh;
        }
        return;
    }
    run(speed, [&] { return Extended(kmh) / kmPer(unit); });
}

// The other way: speed * 1.609 (mph), speed * 1.852 (knots); km/h as it is.
inline void kmhFromSpeedStep(StepRun& run, double speed, SpeedUnit unit, double& kmh) noexcept {
    if (unit == SpeedUnit::kmh) {
        if (!run.failed()) {
            kmh = speed;
        }
        return;
    }
    run(kmh, [&] { return Extended(speed) * kmPer(unit); });
}

} // namespace velkaro
