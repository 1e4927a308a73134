// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The unit an option names: "kmh", "mph" or "kn"; nullptr for another.
const SpeedUnitTexts* speedUnitByOption(std::string_view option);

} // namespace velkaro
