#include "calc/calculator.h"

#include "calc/constants.h"
#include "platform/exceptions.h"
#include "platform/extended.h"

#include <array>
#include <optional>

namespace velkaro {

namespace {

constexpr Extended kMinutesPerHour(60.0);
constexpr Extended kHundred(100.0);
constexpr Extended kCmPerKm(100000.0);

// Evaluates and stores one formula step; the target keeps its value when the
// step fails. The expression runs inside the step, after its flags are cleared.
template <class Expr> void assign(double& target, Expr expr) {
    FpStep step;
    target = step.store(expr());
}

void assignRounded(double& target) {
    target = roundTo2Decimals(target);
}

// Converts `text` into `target`; false (and `target` untouched) when the text
// is no number or lies beyond the double range.
bool convert(const std::string& text, double& target, const NumberFormat& format) {
    try {
        target = StrToFloat(text, format);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Shows a warning outside the command's arithmetic environment, as it may
// run a dialog, and sets the environment up again for the formulas.
void warnOutside(std::optional<FpCommand>& arithmetic, const Warn& warn, const std::string& text) {
    arithmetic.reset();
    warn(text);
    arithmetic.emplace();
}

} // namespace

CommandResult<SpeedOutputs> Calculator::speed(const SpeedInputs& inputs, bool cupped,
                                              const Warn& warn, const NumberFormat& format) {
    CalculatorState& s = state_;
    const std::array<std::pair<const std::string*, double*>, 4> conversions{{
        {&inputs.pitch, &s.pitch},
        {&inputs.gearRatio, &s.gearRatio},
        {&inputs.engineRpm, &s.engineRpm},
        {&inputs.slip, &s.slip},
    }};
    // One arithmetic environment for the conversions and the formulas.
    std::optional<FpCommand> arithmetic(std::in_place);
    bool converted = true;
    for (const auto& [text, target] : conversions) {
        if (!convert(*text, *target, format)) {
            converted = false;
            break;
        }
    }
    if (!converted) {
        warnOutside(arithmetic, warn, kSpeedWarning);
    }

    // Negative zero counts as zero too.
    if (s.pitch == 0) {
        s.pitch = 19;
    }
    if (s.engineRpm == 0) {
        s.engineRpm = 1000;
    }
    if (s.gearRatio == 0) {
        s.gearRatio = 2;
    }

    CommandResult<SpeedOutputs> result;
    result.outputs.fieldsInUse = {FloatToStr(s.pitch, format), FloatToStr(s.gearRatio, format),
                                  FloatToStr(s.engineRpm, format), FloatToStr(s.slip, format)};
    try {
        assign(s.pitchFactor, [&] { return (kInchToCm * s.pitch) * kMinutesPerHour; });
        assign(s.propellerRpm, [&] { return Extended(s.engineRpm) / s.gearRatio; });
        assign(s.theoreticalSpeed,
               [&] { return (Extended(s.pitchFactor) * s.propellerRpm) / kCmPerKm; });
        assign(s.slipLoss, [&] { return (Extended(s.theoreticalSpeed) * s.slip) / kHundred; });
        s.cupped = cupped;
        assign(s.realSpeed, [&] { return Extended(s.theoreticalSpeed) - s.slipLoss; });
        assignRounded(s.realSpeed);
        if (s.cupped) {
            assign(s.theoreticalSpeed, [&] { return kCupBonusKmh + s.theoreticalSpeed; });
            assign(s.realSpeed, [&] { return kCupBonusKmh + s.realSpeed; });
        }
        assign(s.speedMph, [&] { return Extended(s.realSpeed) / kKmPerMile; });
        assign(s.speedKnots, [&] { return Extended(s.realSpeed) / kKmPerNauticalMile; });
        assignRounded(s.speedMph);
        assignRounded(s.speedKnots);
    } catch (const EMathError& failure) {
        result.failure = failure.what();
        return result;
    }
    result.outputs.speeds =
        SpeedResults{FloatToStr(s.realSpeed, format), FloatToStr(s.speedMph, format),
                     FloatToStr(s.speedKnots, format)};
    return result;
}

CommandResult<SlipOutputs> Calculator::slip(const std::string& gpsSpeed, const Warn& warn,
                                            const NumberFormat& format) {
    CalculatorState& s = state_;
    std::optional<FpCommand> arithmetic(std::in_place);
    if (!convert(gpsSpeed, s.gpsSpeed, format)) {
        warnOutside(arithmetic, warn, kSlipWarning);
    }

    CommandResult<SlipOutputs> result;
    try {
        assign(s.speedDifference, [&] { return Extended(s.theoreticalSpeed) - s.gpsSpeed; });
        assign(s.computedSlip,
               [&] { return (Extended(s.speedDifference) * kHundred) / s.theoreticalSpeed; });
        assignRounded(s.computedSlip);
        // Rounded only now: the slip above uses the GPS speed as converted.
        assignRounded(s.gpsSpeed);
    } catch (const EMathError& failure) {
        result.failure = failure.what();
        return result;
    }
    result.outputs.gpsSpeed = FloatToStr(s.gpsSpeed, format);
    result.outputs.computedSlip = FloatToStr(s.computedSlip, format);
    return result;
}

} // namespace velkaro
