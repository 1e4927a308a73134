// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/calculator.h"

#include "platform/exceptions.h"
#include "platform/extended.h"

#include <array>
#include <optional>

namespace velkaro {

namespace {

// Converts `text` into `target`; false (and `target` untouched) when the text
// is no number or lies beyond the double range.
bool convert(const std::string& text, double& target, const NumberFormat& format) {
    try {
        // The assignment happens after StrToFloat has returned, so an exception leaves the old
        // value in place.
        target = StrToFloat(text, format);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Shows a warning outside the command's arithmetic environment, as it may
// run a dialog, and sets the environment up again for the formulas.
void warnOutside(std::optional<FpCommand>& arithmetic, const Warn& warn, const std::string& text) {
    // Destroying the FpCommand ends the environment, and emplace starts a fresh one. If warn
    // throws, the optional simply stays empty.
    arithmetic.reset();
    warn(text);
    arithmetic.emplace();
}

} // namespace

CommandResult<SpeedOutputs> Calculator::speed(const SpeedInputs& inputs, bool cupped,
                                              const Warn& warn, const NumberFormat& format) {
    // A reference into the kept record, so the conversions below overwrite the last command's
    // values directly.
    SpeedSetup& setup = state_.setup;
    // The order counts, since conversion stops at the first bad text. With a bad gear ratio the
    // new pitch is stored, while gear ratio, rpm and slip keep their earlier values, even if the
    // later texts are fine.
    const std::array<std::pair<const std::string*, double*>, 4> conversions{{
        {&inputs.pitch, &setup.pitchInches},
        {&inputs.gearRatio, &setup.gearRatio},
        {&inputs.engineRpm, &setup.engineRpm},
        {&inputs.slip, &setup.slipPercent},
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
    // The result goes back into the record, so a later bad text falls back on the value with its
    // default applied.
    setup = withDefaults(setup);
    setup.cupped = cupped;

    CommandResult<SpeedOutputs> result;
    // Filled before the formulas run, so the caller gets the values in use even when computeSpeed
    // fails.
    result.outputs.fieldsInUse = {
        FloatToStr(setup.pitchInches, format), FloatToStr(setup.gearRatio, format),
        FloatToStr(setup.engineRpm, format), FloatToStr(setup.slipPercent, format)};
    const SpeedSteps& steps = state_.speed;
    // Writes into the record, because slip() later reads theoreticalKmh from there.
    if (const MathFailure failure = computeSpeed(setup, state_.speed);
        failure != MathFailure::none) {
        result.failure = failure;
        return result;
    }
    result.outputs.speeds =
        SpeedResults{FloatToStr(steps.realKmh, format), FloatToStr(steps.mph, format),
                     FloatToStr(steps.knots, format)};
    return result;
}

CommandResult<SlipOutputs> Calculator::slip(const std::string& gpsSpeed, const Warn& warn,
                                            const NumberFormat& format) {
    SlipSteps& steps = state_.slip;
    std::optional<FpCommand> arithmetic(std::in_place);
    // A bad text keeps the GPS speed of the previous slip command, and the calculation goes on
    // with it after the warning.
    if (!convert(gpsSpeed, steps.gpsKmh, format)) {
        warnOutside(arithmetic, warn, kSlipWarning);
    }

    CommandResult<SlipOutputs> result;
    // Depends on an earlier speed() call for the theoretical speed, which is zero in a new
    // Calculator. On failure both outputs stay absent.
    if (const MathFailure failure = computeSlip(state_.speed.theoreticalKmh, steps);
        failure != MathFailure::none) {
        result.failure = failure;
        return result;
    }
    result.outputs.gpsSpeed = FloatToStr(steps.gpsKmh, format);
    result.outputs.computedSlip = FloatToStr(steps.slipPercent, format);
    return result;
}

} // namespace velkaro
