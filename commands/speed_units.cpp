// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/speed_units.h"

namespace velkaro {

// Scans kSpeedUnits for an exact, case-sensitive match and returns a pointer into that constant
// array.
const SpeedUnitTexts* speedUnitByOption(std::string_view option) {
    for (const auto& unit : kSpeedUnits) {
        if (option == unit.option) {
            return &unit;
        }
    }
    return nullptr;
}

} // namespace velkaro
