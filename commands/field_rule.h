// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/numtext.h"

#include <optional>
#include <string>

// The one input rule of the planner's fields: a text the formula cannot take
// is refused with a kind, never replaced by a default.
namespace velkaro {

// The quantities that a field holds.
enum class Quantity { pitch, gearRatio, engineRpm, slip, speed };

// Why the formula cannot take a field's text: no number, a value that must
// be above zero (pitch, gear ratio, engine speed), or a slip of 100 % or more.
enum class FieldFault { noNumber, notAboveZero, notBelowHundred };

// The fault of a field's text for its quantity, or nothing when the formula
// takes it. A speed need only be a number.
//   "21", pitch -> none      "2x", pitch -> noNumber     "0", gearRatio -> notAboveZero
//   "100", slip -> notBelowHundred                        "-5", slip -> none
std::optional<FieldFault> fieldFault(const std::string& text, Quantity quantity,
                                     const NumberFormat& format);

// A slip that the formula takes but no propeller shows in service: below 0 %
// or above 60 %. Computed, and marked with a warning.
//   "10" -> false    "75" -> true    "-2" -> true    "abc" -> false
bool implausibleSlip(const std::string& text, const NumberFormat& format);

// A result as shown: rounded to two decimals in the extended format, the
// full text kept for the tooltip and the clipboard. Texts that are no
// number come back as they are.
//   "-2,25994477962982" -> "-2,26"     "72" -> "72"     "4009,75609756098" -> "4009,76"
std::string twoDecimals(const std::string& text, const NumberFormat& format);

// The number a text holds, or nothing when it is none.
std::optional<double> numberOf(const std::string& text, const NumberFormat& format);

} // namespace velkaro
