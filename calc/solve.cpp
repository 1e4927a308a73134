// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/solve.h"

#include "calc/constants.h"
#include "calc/formula_steps.h"
#include "calc/speed_core.h"

namespace velkaro {

namespace {

// Inverts the speed formulas for one unknown quantity. solve copies the question, fills in zero
// inputs and opens the arithmetic environment; solveFor then brings the speed back to km/h without
// the cup bonus and branches on the unknown. Both share one StepRun, so solve learns of a failure
// from it and not from the value.
void solveFor(StepRun& run, const SolveQuestion& q, double& value) {
    double realSpeed = 0;
    kmhFromSpeedStep(run, q.speed, q.unit, realSpeed);
    if (q.cupped) {
        // The bonus comes off first because the forward calculation adds it after the slip loss;
        // the slip relation holds only without it.
        run(realSpeed, [&] { return Extended(realSpeed) - kCupBonusKmh; });
    }
    double factor = 0, propellerRpm = 0, theoretical = 0;
    // Slip is handled before the shared division below, which reads q.slip, a field that holds no
    // input when slip is the unknown.
    if (q.unknown == Unknown::slip) {
        pitchFactorStep(run, q.pitch, factor);
        propellerRpmStep(run, q.engineRpm, q.gearRatio, propellerRpm);
        theoreticalSpeedStep(run, factor, propellerRpm, theoretical);
        double difference = 0;
        slipSteps(run, theoretical, realSpeed, difference, value);
        return;
    }
    // Undoes the slip loss: 72 km/h at 10 percent slip gives 7200 / 90 = 80. A slip of exactly 100
    // makes the divisor zero and fails the run.
    run(theoretical, [&] { return (Extended(realSpeed) * kHundred) / (kHundred - q.slip); });
    switch (q.unknown) {
    case Unknown::pitch:
        propellerRpmStep(run, q.engineRpm, q.gearRatio, propellerRpm);
        run(value, [&] {
            return (((Extended(theoretical) * kCmPerKm) / propellerRpm) / kMinutesPerHour) /
                   kInchToCm;
        });
        return;
    case Unknown::engineRpm:
        pitchFactorStep(run, q.pitch, factor);
        // A tiny or zero speed leads to a propeller speed of zero here, which the gear ratio case
        // cannot divide by.
        run(propellerRpm, [&] { return (Extended(theoretical) * kCmPerKm) / factor; });
        run(value, [&] { return Extended(propellerRpm) * q.gearRatio; });
        return;
    case Unknown::gearRatio:
        pitchFactorStep(run, q.pitch, factor);
        run(propellerRpm, [&] { return (Extended(theoretical) * kCmPerKm) / factor; });
        run(value, [&] { return Extended(q.engineRpm) / propellerRpm; });
        return;
    case Unknown::slip:
        break;
    }
}

} // namespace

Solution solve(const SolveQuestion& question) {
    Solution solution;
    SolveQuestion& q = solution.inUse;
    q = question;
    // The unknown's own field is not read, so it gets no default.
    const SpeedSetup inUse = withDefaults({q.pitch, q.gearRatio, q.engineRpm, q.slip, q.cupped});
    if (q.unknown != Unknown::pitch) {
        q.pitch = inUse.pitchInches;
    }
    if (q.unknown != Unknown::engineRpm) {
        q.engineRpm = inUse.engineRpm;
    }
    if (q.unknown != Unknown::gearRatio) {
        q.gearRatio = inUse.gearRatio;
    }
    FpCommand arithmetic;
    StepRun run;
    double value = 0;
    solveFor(run, q, value);
    solution.failure = run.failure();
    // On failure the local value is still its initial 0, so the optional stays empty to keep that
    // from passing as a result.
    if (!run.failed()) {
        solution.value = value;
    }
    return solution;
}

} // namespace velkaro
