// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extended_x87.h"

#include "platform/system.h"

#include <cfloat>
#include <string>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 backend needs long double to be the x87 extended format");

namespace velkaro::x87 {

bool roundToInt64(Extended value, std::int64_t& result) noexcept {
    long double x = value.native();
    asm volatile("frndint" : "+t"(x));
    failuresKnownClear = false;
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    if (!(x >= -kLimit && x < kLimit)) {
        return false;
    }
    std::int64_t integer;
    // Already integral: the store is exact whatever the rounding mode.
    asm volatile("fistpll %0" : "=m"(integer) : "t"(x) : "st");
    result = integer;
    return true;
}

Extended parseDecimal(std::string_view text) {
    const std::string terminated(text);
    const long double value = parseCDecimal(terminated.c_str());
    failuresKnownClear = false; // an overflow raises its flag
    return Extended::fromNative(value);
}

void restoreFlags(std::uint16_t status) noexcept {
    // The 28-byte environment; the status word is its third 16-bit field.
    std::uint16_t environment[14];
    asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment[2] = static_cast<std::uint16_t>((environment[2] & 0xFF00) | (status & 0x00FF));
    asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

} // namespace velkaro::x87
