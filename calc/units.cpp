// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/units.h"

#include "calc/constants.h"
#include "calc/formula_steps.h"

namespace velkaro {

namespace {

// Turns instrument readings and chart speeds into the wanted unit. Each function runs its
// conversion in a StepRun of its own, so a failure in one call does not carry over to the next.
// The step fills a double that starts at 0, and unlessFailed asks the run, not the number, whether
// to return it: a true result of 0 stays a value.
std::optional<double> unlessFailed(const StepRun& run, double value) {
    return run.failed() ? std::nullopt : std::optional<double>(value);
}

// One step, outside any command: FpStep keeps the caller's environment.
template <class Expr> std::optional<double> oneStep(Expr expr) {
    StepRun run;
    double result = 0;
    run(result, expr);
    return unlessFailed(run, result);
}

} // namespace

std::optional<double> kmhFromMetresPerSecond(double metresPerSecond) {
    return oneStep([&] { return Extended(metresPerSecond) * kKmhPerMetrePerSecond; });
}

std::optional<double> kmhFromKnots(double knots) {
    StepRun run;
    double kmh = 0;
    kmhFromSpeedStep(run, knots, SpeedUnit::knots, kmh);
    return unlessFailed(run, kmh);
}

std::optional<double> rpmFromHertz(double hertz) {
    return oneStep([&] { return Extended(hertz) * kSecondsPerMinute; });
}

std::optional<double> ratioFromPercent(double percent) {
    return oneStep([&] { return Extended(percent) / kHundred; });
}

std::optional<double> speedInUnit(double kmh, SpeedUnit unit) {
    StepRun run;
    double speed = 0;
    speedFromKmhStep(run, kmh, unit, speed);
    return unlessFailed(run, speed);
}

std::optional<double> shownSpeedInUnit(double kmh, SpeedUnit unit) {
    StepRun run;
    double speed = 0;
    speedFromKmhStep(run, kmh, unit, speed);
    // Rounding goes through the same run as the division, so a failure the run records in either
    // gives nothing.
    run.rounded(speed);
    return unlessFailed(run, speed);
}

} // namespace velkaro
