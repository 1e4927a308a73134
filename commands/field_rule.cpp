// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/field_rule.h"

#include "platform/exceptions.h"
#include "platform/extended.h"

namespace velkaro {

// Turns the conversion exception into an empty result, so the rules below can test for a number
// without a try block.
std::optional<double> numberOf(const std::string& text, const NumberFormat& format) {
    try {
        return StrToFloat(text, format);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

std::optional<FieldFault> fieldFault(const std::string& text, Quantity quantity,
                                     const NumberFormat& format) {
    const auto value = numberOf(text, format);
    if (!value) {
        return FieldFault::noNumber;
    }
    switch (quantity) {
    case Quantity::pitch:
    case Quantity::gearRatio:
    case Quantity::engineRpm:
        // The negation refuses zero, negative values and NaN alike.
        if (!(*value > 0)) {
            return FieldFault::notAboveZero;
        }
        break;
    case Quantity::slip:
        // A slip of 100 is refused and 99.9 passes. Negative slips pass too, and implausibleSlip
        // picks those out.
        if (!(*value < 100)) {
            return FieldFault::notBelowHundred;
        }
        break;
    // Being a number is enough for a speed, so zero and negative values pass.
    case Quantity::speed:
        break;
    }
    return std::nullopt;
}

bool implausibleSlip(const std::string& text, const NumberFormat& format) {
    const auto value = numberOf(text, format);
    // The ends 0 and 60 are still plausible. A text that is no number gives false, as fieldFault
    // reports it.
    return value && (*value < 0 || *value > 60);
}

std::string twoDecimals(const std::string& text, const NumberFormat& format) {
    auto value = numberOf(text, format);
    // A text that cannot be read or rounded comes back unchanged.
    if (!value || roundTo2DecimalsInPlace(*value) != MathFailure::none) {
        return text;
    }
    return FloatToStr(*value, format);
}

} // namespace velkaro
