#pragma once

#include "platform/extended.h"

#include <cstdint>
#include <string_view>

// The extended format on the x87 unit itself (x86 only). Each operation
// raises its flags in the x87 status word, under the control word in force.
namespace velkaro::x87 {

// Failure flags, as the status word holds them.
inline constexpr unsigned kInvalid = 0x01;
inline constexpr unsigned kZeroDivide = 0x04;
inline constexpr unsigned kOverflow = 0x08;
inline constexpr unsigned kFailures = kInvalid | kZeroDivide | kOverflow;
inline constexpr unsigned kAllFlags = 0x3F;

Extended add(Extended a, Extended b);
Extended sub(Extended a, Extended b);
Extended mul(Extended a, Extended b);
Extended div(Extended a, Extended b);
// The store to a double (fstp): overflow beyond the double range.
double toDouble(Extended value);
// frndint under the rounding mode in force, then into an int64; false for a
// NaN, an infinity or an integer outside the signed 64-bit range.
bool roundToInt64(Extended value, std::int64_t& result);
Extended parseDecimal(std::string_view text);

inline std::uint16_t statusWord() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    return status;
}
inline void clearFlags() {
    asm volatile("fnclex" : : : "memory");
}
// Puts the exception flags (and the error summary) of `status` back.
void restoreFlags(std::uint16_t status);

inline std::uint16_t controlWord() {
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control) : : "memory");
    return control;
}
inline void setControlWord(std::uint16_t control) {
    asm volatile("fldcw %0" : : "m"(control) : "memory");
}

} // namespace velkaro::x87
