// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/constants.h"
#include "platform/extended.h"

namespace velkaro {

// Formula steps run in order until one fails; the later ones are skipped and
// their targets keep their values. Each step's expression runs inside its own
// FpStep, after the flags are cleared.
//   StepRun run;
//   run(quotient, [&] { return Extended(a) / b; });
//   run.rounded(quotient);
//   return run.failure();
class StepRun {
  public:
    template <class Expr> void operator()(double& target, Expr expr) {
        if (failure_ == MathFailure::none) {
            FpStep step;
            failure_ = step.storeInto(target, expr());
        }
    }
    // The target rounded to two decimals (see roundTo2DecimalsInPlace).
    void rounded(double& target) {
        if (failure_ == MathFailure::none) {
            failure_ = roundTo2DecimalsInPlace(target);
        }
    }
    bool failed() const { return failure_ != MathFailure::none; }
    MathFailure failure() const { return failure_; }

  private:
    MathFailure failure_ = MathFailure::none;
};

// The speed command's first steps, which solve also runs on its own. Private
// to calc/: the public entry is computeSpeed.
inline void pitchFactorStep(StepRun& run, double pitchInches, double& pitchFactor) {
    run(pitchFactor, [&] { return (kInchToCm * pitchInches) * kMinutesPerHour; });
}
inline void propellerRpmStep(StepRun& run, double engineRpm, double gearRatio,
                             double& propellerRpm) {
    run(propellerRpm, [&] { return Extended(engineRpm) / gearRatio; });
}
inline void theoreticalSpeedStep(StepRun& run, double pitchFactor, double propellerRpm,
                                 double& theoreticalKmh) {
    run(theoreticalKmh, [&] { return (Extended(pitchFactor) * propellerRpm) / kCmPerKm; });
}

} // namespace velkaro
