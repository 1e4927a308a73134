// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/solve_texts.h"

namespace velkaro {

// Picks the range check that fits the unknown and words the refusal with the value written in the
// caller's number format; slip has two bounds, the others share one lambda.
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
        // Both ends count as plausible: 0 and 100 pass, 100.5 is refused.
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
