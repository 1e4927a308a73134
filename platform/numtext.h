// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system.h" // decimalSeparatorFromEnvironment, the format's source

#include <string>

namespace velkaro {

// How numbers are written for the user: the locale's decimal separator.
struct NumberFormat {
    char decimalSeparator = '.';
};

// Text to double. Grammar: blanks, optional sign, digits, optional separator
// and digits, optional E or e with optional sign and digits, blanks. Any
// digit run may be empty, but a digit or the separator must come before the
// exponent; an exponent without digits counts as zero. Only the blank (not
// the tab) is skipped. The value is the text's decimal value rounded to the
// extended format, then to double. Throws EConvertError for anything else
// and for a value beyond the double range.
//   StrToFloat(" 12,5 ", {','})  -> 12.5      StrToFloat("-.", {'.'})  -> -0.0
//   StrToFloat("1e", {'.'})      -> 1         StrToFloat("1.5", {','}) -> throws
//   StrToFloat("E5", {'.'})      -> throws    StrToFloat("1e400", {'.'}) -> throws
double StrToFloat(const std::string& text, const NumberFormat& format);

// Double to text: 15 significant digits, no trailing zeros. Fixed notation
// while the value has at most 15 integer digits and is at least 0.0001 in
// size, otherwise one digit, separator and the further digits, "E", "-" for a
// negative exponent, the exponent without leading zeros. Zero of either sign
// is "0".
//   FloatToStr(9.0)   -> "9"       FloatToStr(54.7, {','}) -> "54,7"
//   FloatToStr(1e20)  -> "1E20"    FloatToStr(1e-5)        -> "1E-5"
//   FloatToStr(0.0001)-> "0.0001"  FloatToStr(-2.5e-7)     -> "-2.5E-7"
std::string FloatToStr(double value, const NumberFormat& format);

} // namespace velkaro
