// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/window_texts.h"

namespace velkaro {

// Passes the window's texts to a calculator command and stores its answers back in them. Both
// functions write the outputs first and return the failure last, so a command that ended early
// still leaves what it had worked out. An absent optional output leaves its text as it was, so an
// earlier result can stay in place.
std::optional<MathFailure> runSpeedCommand(Calculator& calculator, WindowTexts& texts,
                                           const Warn& warn, const NumberFormat& format) {
    // Filled by position: pitch, gear ratio, engine speed, slip, which is not the order of the
    // control numbers.
    const auto result = calculator.speed({texts.Edit4, texts.Edit3, texts.Edit1, texts.Edit2},
                                         texts.CheckBox1, warn, format);
    const SpeedInputs& inUse = result.outputs.fieldsInUse;
    texts.Edit4 = inUse.pitch;
    texts.Edit3 = inUse.gearRatio;
    texts.Edit1 = inUse.engineRpm;
    texts.Edit2 = inUse.slip;
    if (const auto& speeds = result.outputs.speeds) {
        texts.StaticText1 = speeds->kmh;
        texts.StaticText2 = speeds->mph;
        texts.StaticText3 = speeds->knots;
    }
    return result.failure;
}

std::optional<MathFailure> runSlipCommand(Calculator& calculator, WindowTexts& texts,
                                          const Warn& warn, const NumberFormat& format) {
    const auto result = calculator.slip(texts.Edit5, warn, format);
    if (result.outputs.gpsSpeed) {
        texts.Edit5 = *result.outputs.gpsSpeed;
    }
    if (result.outputs.computedSlip) {
        texts.StaticText5 = *result.outputs.computedSlip;
    }
    return result.failure;
}

} // namespace velkaro
