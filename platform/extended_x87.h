// SPDX-License-Identifier: GPL-3.0-or-later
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

// True while the failure flags are known to be clear: they were read clear
// (or cleared) and no instruction that can raise one has run since. Inside a
// command only this backend runs the unit, so a step need not read the status
// word again when it begins.
inline thread_local bool failuresKnownClear = false;

// Each operation is one volatile instruction on the unit's registers: the
// compiler keeps it in order with the status word's reading and clearing
// around it, and never folds or moves it. The operands come in as st(0) and
// st(1); the result is st(0).
inline Extended add(Extended a, Extended b) noexcept {
    long double sum;
    asm volatile("fadd %%st(1), %%st" : "=t"(sum) : "0"(a.native()), "u"(b.native()));
    failuresKnownClear = false;
    return Extended::fromNative(sum);
}
inline Extended sub(Extended a, Extended b) noexcept {
    long double difference;
    asm volatile("fsub %%st(1), %%st" : "=t"(difference) : "0"(a.native()), "u"(b.native()));
    failuresKnownClear = false;
    return Extended::fromNative(difference);
}
inline Extended mul(Extended a, Extended b) noexcept {
    long double product;
    asm volatile("fmul %%st(1), %%st" : "=t"(product) : "0"(a.native()), "u"(b.native()));
    failuresKnownClear = false;
    return Extended::fromNative(product);
}
inline Extended div(Extended a, Extended b) noexcept {
    long double quotient;
    asm volatile("fdiv %%st(1), %%st" : "=t"(quotient) : "0"(a.native()), "u"(b.native()));
    failuresKnownClear = false;
    return Extended::fromNative(quotient);
}
// The store to a double (fstp): overflow beyond the double range.
inline double toDouble(Extended value) noexcept {
    double stored;
    asm volatile("fstpl %0" : "=m"(stored) : "t"(value.native()) : "st");
    failuresKnownClear = false;
    return stored;
}
// frndint under the rounding mode in force, then into an int64; false for a
// NaN, an infinity or an integer outside the signed 64-bit range.
bool roundToInt64(Extended value, std::int64_t& result) noexcept;
Extended parseDecimal(std::string_view text);

inline std::uint16_t statusWord() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    return status;
}
inline void clearFlags() {
    asm volatile("fnclex" : : : "memory");
    failuresKnownClear = true;
}
// The command whose environment is in force on this thread, if any.
inline thread_local FpCommand* activeCommand = nullptr;

// Puts the exception flags (and the error summary) of `status` back.
void restoreFlags(std::uint16_t status) noexcept;

inline std::uint16_t controlWord() {
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control) : : "memory");
    return control;
}
inline void setControlWord(std::uint16_t control) {
    asm volatile("fldcw %0" : : "m"(control) : "memory");
}

} // namespace velkaro::x87

#if !VELKARO_EXTENDED_SOFT
namespace velkaro {

inline Extended operator+(Extended a, Extended b) noexcept {
    return x87::add(a, b);
}
inline Extended operator-(Extended a, Extended b) noexcept {
    return x87::sub(a, b);
}
inline Extended operator*(Extended a, Extended b) noexcept {
    return x87::mul(a, b);
}
inline Extended operator/(Extended a, Extended b) noexcept {
    return x87::div(a, b);
}

// A step inside a command is a few instructions where it is written.
inline FpStep::FpStep() noexcept {
    if (x87::activeCommand == nullptr) {
        enterAlone();
        return;
    }
    // The command set the modes; only a stale failure flag is in the way.
    if (!x87::failuresKnownClear) {
        if ((x87::statusWord() & x87::kFailures) != 0) {
            x87::clearFlags();
        }
        x87::failuresKnownClear = true;
    }
}

inline FpStep::~FpStep() noexcept {
    if (restores_) {
        leaveAlone();
    }
}

inline MathFailure FpStep::storeInto(double& target, Extended result) noexcept {
    const double stored = x87::toDouble(result);
    if (const unsigned failures = x87::statusWord() & x87::kFailures) [[unlikely]] {
        return failed(failures);
    }
    x87::failuresKnownClear = true;
    target = stored;
    return MathFailure::none;
}

} // namespace velkaro
#endif
