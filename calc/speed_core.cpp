// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/speed_core.h"

#include "calc/constants.h"
#include "calc/formula_steps.h"

namespace velkaro {

// Computes speeds from a propeller setup, and the slip from a measured speed. Defaults are a
// separate step that the caller applies first, since computeSpeed takes zeros literally and fails
// on a zero gear ratio. Both compute functions write intermediate results into the caller's struct
// and read them back in later steps, so the order of the steps matters.
SpeedSetup withDefaults(SpeedSetup setup) {
    // Negative zero counts as zero too.
    if (setup.pitchInches == 0) {
        setup.pitchInches = kDefaultPitchInches;
    }
    if (setup.engineRpm == 0) {
        setup.engineRpm = kDefaultEngineRpm;
    }
    if (setup.gearRatio == 0) {
        setup.gearRatio = kDefaultGearRatio;
    }
    return setup;
}

MathFailure computeSpeed(const SpeedSetup& setup, SpeedSteps& s) {
    FpCommand arithmetic;
    StepRun run;
    pitchFactorStep(run, setup.pitchInches, s.pitchFactor);
    propellerRpmStep(run, setup.engineRpm, setup.gearRatio, s.propellerRpm);
    theoreticalSpeedStep(run, s.pitchFactor, s.propellerRpm, s.theoreticalKmh);
    run(s.slipLossKmh, [&] { return (Extended(s.theoreticalKmh) * setup.slipPercent) / kHundred; });
    // The cupped flag is assigned directly, not through a step, so without this return it would
    // change even after a failure.
    if (run.failed()) {
        return run.failure();
    }
    s.cupped = setup.cupped;
    run(s.realKmh, [&] { return Extended(s.theoreticalKmh) - s.slipLossKmh; });
    run.rounded(s.realKmh);
    // Added after the slip loss was taken, so slip does not reduce the bonus: 79.21 becomes 83.41
    // km/h, and mph and knots below are derived from that sum.
    if (s.cupped) {
        run(s.theoreticalKmh, [&] { return kCupBonusKmh + s.theoreticalKmh; });
        run(s.realKmh, [&] { return kCupBonusKmh + s.realKmh; });
    }
    speedFromKmhStep(run, s.realKmh, SpeedUnit::mph, s.mph);
    speedFromKmhStep(run, s.realKmh, SpeedUnit::knots, s.knots);
    run.rounded(s.mph);
    run.rounded(s.knots);
    return run.failure();
}

MathFailure computeSlip(double theoreticalKmh, SlipSteps& s) {
    FpCommand arithmetic;
    StepRun run;
    slipSteps(run, theoreticalKmh, s.gpsKmh, s.speedDifferenceKmh, s.slipPercent);
    run.rounded(s.slipPercent);
    // Rounded only now: the slip above uses the GPS speed as converted.
    run.rounded(s.gpsKmh);
    return run.failure();
}

} // namespace velkaro
