// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/solve.h"
#include "calc/speed_core.h"
#include "commands/window_texts.h"

#include <array>
#include <string>
#include <string_view>

namespace velkaro {

// The speed command's three results: how velkaro-cli names the unit in an
// option ("kmh") and in its output ("km/h"), and the window's field that
// shows it.
struct SpeedUnitTexts {
    SpeedUnit unit;
    const char* option;
    const char* name;
    std::string WindowTexts::*field;
};

inline constexpr std::array<SpeedUnitTexts, 3> kSpeedUnits = {{
    {SpeedUnit::kmh, "kmh", "km/h", &WindowTexts::StaticText1},
    {SpeedUnit::mph, "mph", "mph", &WindowTexts::StaticText2},
    {SpeedUnit::knots, "kn", "knots", &WindowTexts::StaticText3},
}};

// The speed command's four inputs as velkaro-cli names them in an option
// and in its output, and the window's field that holds each; in the order of
// the output.
struct SpeedInputTexts {
    Unknown quantity;
    const char* option;
    const char* label; // padded to the values' column
    const char* unit;  // after the value, with its blank
    std::string WindowTexts::*field;
};

inline constexpr std::array<SpeedInputTexts, 4> kSpeedInputs = {{
    {Unknown::pitch, "pitch", "pitch        ", " in", &WindowTexts::Edit4},
    {Unknown::gearRatio, "gear", "gear ratio   ", "", &WindowTexts::Edit3},
    {Unknown::engineRpm, "rpm", "engine speed ", " rpm", &WindowTexts::Edit1},
    {Unknown::slip, "slip", "slip         ", " %", &WindowTexts::Edit2},
}};

// The unit an option names: "kmh", "mph" or "kn"; nullptr for another.
const SpeedUnitTexts* speedUnitByOption(std::string_view option);

} // namespace velkaro
