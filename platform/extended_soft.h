// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/extended.h"

#include <cstdint>
#include <string_view>

// The extended format computed in software (GNU MPFR), bit for bit as the x87
// unit gives it, failure flags included. The flags live in a word of this
// thread; the host's floating-point environment is never read or changed.
namespace velkaro::soft {

// Failure flags, at the places the x87 status word has them.
inline constexpr unsigned kInvalid = 0x01;
inline constexpr unsigned kZeroDivide = 0x04;
inline constexpr unsigned kOverflow = 0x08;
inline constexpr unsigned kFailures = kInvalid | kZeroDivide | kOverflow;

// Sticky like the x87's: the operations only ever set flags.
inline thread_local unsigned flagWord = 0;

Extended add(Extended a, Extended b) noexcept;
Extended sub(Extended a, Extended b) noexcept;
Extended mul(Extended a, Extended b) noexcept;
Extended div(Extended a, Extended b) noexcept;
// The x87 store to a double: overflow beyond the double range, invalid for a
// signalling NaN; a subnormal double passes.
double toDouble(Extended value) noexcept;
// Nearest integer, ties to even; false for a NaN, an infinity or an integer
// outside the signed 64-bit range.
bool roundToInt64(Extended value, std::int64_t& result) noexcept;
Extended parseDecimal(std::string_view text);

} // namespace velkaro::soft
