// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/pitch_change.h"

#include "calc/constants.h"
#include "calc/formula_steps.h"

#include <cmath>

namespace velkaro {

// Estimates the engine speed after a change of pitch and locates speeds relative to a rated band.
// Each function opens an FpCommand before its first formula and chains the formulas through one
// StepRun. The first failure skips the remaining steps and becomes the return value.
MathFailure computePitchChange(double engineRpm, double pitchNow, double pitchNew, bool cupped,
                               PitchChangeSteps& s) {
    FpCommand arithmetic;
    StepRun run;
    const Extended perInch = cupped ? kRpmPerInchOfPitchCupped : kRpmPerInchOfPitch;
    run(s.pitchChange, [&] { return Extended(pitchNew) - pitchNow; });
    // A zero new pitch fails here, which also skips the rule of thumb although that formula does
    // not divide by it.
    run(s.rpmProportional, [&] { return (Extended(engineRpm) * pitchNow) / pitchNew; });
    run.rounded(s.rpmProportional);
    run(s.rpmRuleOfThumb, [&] { return Extended(engineRpm) - Extended(s.pitchChange) * perInch; });
    run.rounded(s.rpmRuleOfThumb);
    return run.failure();
}

MathFailure computeBandPoints(double fromRpm, double toRpm, RpmBandPoints& p) {
    FpCommand arithmetic;
    StepRun run;
    run(p.width, [&] { return Extended(toRpm) - fromRpm; });
    // A reversed band still works because the width is signed: 6000 to 5000 gives width -1000 and
    // middle 5500.
    run(p.middle, [&] { return Extended(fromRpm) + Extended(p.width) * kHalf; });
    run(p.threeQuarter, [&] { return Extended(fromRpm) + Extended(p.width) * kThreeQuarters; });
    return run.failure();
}

MathFailure computeRpmDistance(double rpm, double target, double& distance) {
    FpCommand arithmetic;
    StepRun run;
    run(distance, [&] { return Extended(rpm) - target; });
    // The sign change is not a step, so it needs its own guard to leave the caller's value
    // untouched after a failure.
    if (!run.failed()) {
        distance = std::fabs(distance); // the sign bit only: exact
    }
    return run.failure();
}

} // namespace velkaro
