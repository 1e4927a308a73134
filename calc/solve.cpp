#include "calc/solve.h"

#include "calc/constants.h"
#include "platform/exceptions.h"
#include "platform/extended.h"

namespace velkaro {

namespace {

constexpr Extended kMinutesPerHour(60.0);
constexpr Extended kHundred(100.0);
constexpr Extended kCmPerKm(100000.0);

// One step: evaluated after the step's flags are cleared, stored as a double.
template <class Expr> double step(Expr expr) {
    FpStep fpStep;
    return fpStep.store(expr());
}

double speedInKmh(const SolveQuestion& q) {
    switch (q.unit) {
    case SpeedUnit::mph:
        return step([&] { return Extended(q.speed) * kKmPerMile; });
    case SpeedUnit::knots:
        return step([&] { return Extended(q.speed) * kKmPerNauticalMile; });
    case SpeedUnit::kmh:
        break;
    }
    return q.speed;
}

double pitchFactor(const SolveQuestion& q) {
    return step([&] { return (kInchToCm * q.pitch) * kMinutesPerHour; });
}

double solveFor(const SolveQuestion& q) {
    double realSpeed = speedInKmh(q);
    if (q.cupped) {
        realSpeed = step([&] { return Extended(realSpeed) - kCupBonusKmh; });
    }
    if (q.unknown == Unknown::slip) {
        const double factor = pitchFactor(q);
        const double propellerRpm = step([&] { return Extended(q.engineRpm) / q.gearRatio; });
        const double theoretical =
            step([&] { return (Extended(factor) * propellerRpm) / kCmPerKm; });
        const double difference = step([&] { return Extended(theoretical) - realSpeed; });
        return step([&] { return (Extended(difference) * kHundred) / theoretical; });
    }
    const double theoretical =
        step([&] { return (Extended(realSpeed) * kHundred) / (kHundred - q.slip); });
    switch (q.unknown) {
    case Unknown::pitch: {
        const double propellerRpm = step([&] { return Extended(q.engineRpm) / q.gearRatio; });
        return step([&] {
            return (((Extended(theoretical) * kCmPerKm) / propellerRpm) / kMinutesPerHour) /
                   kInchToCm;
        });
    }
    case Unknown::engineRpm: {
        const double factor = pitchFactor(q);
        const double propellerRpm =
            step([&] { return (Extended(theoretical) * kCmPerKm) / factor; });
        return step([&] { return Extended(propellerRpm) * q.gearRatio; });
    }
    case Unknown::gearRatio: {
        const double factor = pitchFactor(q);
        const double propellerRpm =
            step([&] { return (Extended(theoretical) * kCmPerKm) / factor; });
        return step([&] { return Extended(q.engineRpm) / propellerRpm; });
    }
    case Unknown::slip:
        break;
    }
    return 0;
}

} // namespace

Solution solve(const SolveQuestion& question) {
    Solution solution;
    SolveQuestion& q = solution.inUse;
    q = question;
    // Negative zero counts as zero, as in the speed command.
    if (q.unknown != Unknown::pitch && q.pitch == 0) {
        q.pitch = 19;
    }
    if (q.unknown != Unknown::engineRpm && q.engineRpm == 0) {
        q.engineRpm = 1000;
    }
    if (q.unknown != Unknown::gearRatio && q.gearRatio == 0) {
        q.gearRatio = 2;
    }
    try {
        solution.value = solveFor(q);
    } catch (const EMathError& failure) {
        solution.failure = failure.what();
    }
    return solution;
}

std::optional<std::string> implausibility(Unknown unknown, double value,
                                          const NumberFormat& format) {
    const std::string text = FloatToStr(value, format);
    const auto notAboveZero = [&](const std::string& name) -> std::optional<std::string> {
        if (value > 0) {
            return std::nullopt;
        }
        return name + " " + text + " is not above zero";
    };
    switch (unknown) {
    case Unknown::slip:
        if (value < 0 || value > 100) {
            return "slip " + text + " % lies outside 0 to 100 %";
        }
        return std::nullopt;
    case Unknown::pitch:
        return notAboveZero("pitch");
    case Unknown::gearRatio:
        return notAboveZero("gear ratio");
    case Unknown::engineRpm:
        return notAboveZero("engine speed");
    }
    return std::nullopt;
}

} // namespace velkaro
