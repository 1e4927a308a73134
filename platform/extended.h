// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

#include "platform/std_compat.h"
#include <bit>
#include <cfenv>
#include <cstdint>
#include <string_view>
#include <type_traits>

// On x86 the type shares its memory layout with the x87's long double, in
// either backend, so that both can be linked into one program.
#if defined(__x86_64__) || defined(__i386__)
#define VELKARO_EXTENDED_NATIVE 1
#else
#define VELKARO_EXTENDED_NATIVE 0
#endif

namespace velkaro {

// One value in the x87 80-bit extended format, held as its encoding on every
// CPU: a 64-bit significand with an explicit integer bit and a 16-bit sign and
// biased exponent. Every operation rounds to nearest, ties to even, in that
// format. The arithmetic comes from one of two backends chosen when building
// (VELKARO_EXTENDED): the x87 unit itself, or an exact software model of it.
// The compiler never sees an operation as arithmetic it could move: on the x87
// each one is a volatile instruction, kept in order with the reading and
// clearing of the status flags in FpStep; in software each is a call.
class Extended {
  public:
    constexpr Extended() = default;
    // Exact on the bits, NaN payloads included.
    constexpr Extended(double value) : Extended(fromDouble(value)) {}
    // Exact: the significand has 64 bits.
    static constexpr Extended fromInt(std::int64_t value);
    //   fromBits(0x3FFF, 0x8000000000000000) -> 1.0
    static constexpr Extended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended e;
        e.bits_ = {significand, signExponent};
        return e;
    }

    // The extended value nearest to a decimal text "[-]digits.digits e[-]digits"
    // (both digit runs may be empty, the exponent at most a few thousand),
    // ties to even, with gradual underflow; infinite beyond the range. Reads no
    // locale and raises no failure in a following FpStep.
    //   parseDecimal("2.54e0") -> fromBits(0x4000, 0xA28F5C28F5C28F5C)
    static Extended parseDecimal(std::string_view text);

    constexpr std::uint64_t significand() const { return bits_.significand; }
    constexpr std::uint16_t signExponent() const { return bits_.signExponent; }
    constexpr bool isInfinite() const {
        return (signExponent() & 0x7FFF) == 0x7FFF && significand() == kIntegerBit;
    }
    // On the bits; what follows them in memory is no part of the value.
    constexpr bool operator==(const Extended& other) const {
        return significand() == other.significand() && signExponent() == other.signExponent();
    }

#if VELKARO_EXTENDED_NATIVE
    // The same ten bytes as the x87's own long double, so that values pass
    // between the unit's registers and this type without being taken apart.
    static Extended fromNative(long double value) {
        return Extended(Native{}, value);
    }
    long double native() const {
        return value_;
    }
#endif

  private:
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
    static constexpr Extended fromDouble(double value);
    static constexpr Extended encodeDouble(double value);
    static constexpr Extended encodeInt(std::int64_t value);

    // The significand first, then the sign and exponent: the x87's layout.
    struct Bits {
        std::uint64_t significand;
        std::uint16_t signExponent;
    };
#if VELKARO_EXTENDED_NATIVE
    struct Native {};
    Extended(Native, long double value) : value_(value) {}
    union {
        Bits bits_{0, 0};
        long double value_;
    };
#else
    Bits bits_{0, 0};
#endif
};

// The four operations; each rounds once, to nearest, ties to even. They never
// throw: a failure is a flag for the step (FpStep) to name.
#if VELKARO_EXTENDED_SOFT
Extended operator+(Extended a, Extended b) noexcept;
Extended operator-(Extended a, Extended b) noexcept;
Extended operator*(Extended a, Extended b) noexcept;
Extended operator/(Extended a, Extended b) noexcept;
#else
inline Extended operator+(Extended a, Extended b) noexcept;
inline Extended operator-(Extended a, Extended b) noexcept;
inline Extended operator*(Extended a, Extended b) noexcept;
inline Extended operator/(Extended a, Extended b) noexcept;
#endif

constexpr Extended Extended::fromDouble(double value) {
#if VELKARO_EXTENDED_NATIVE && !VELKARO_EXTENDED_SOFT
    // At run time a double other than a NaN goes straight into the unit: the
    // load is exact and raises no failure, while a value put together from
    // its bits in integer registers stalls the unit's next load of it. A NaN
    // keeps its bits (the unit would quieten a signalling one).
    constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000ULL;
    if (!std::is_constant_evaluated() &&
        (bitCast<std::uint64_t>(value) & ~(1ULL << 63)) <= kInfinityBits) {
        return fromNative(static_cast<long double>(value));
    }
#endif
    return encodeDouble(value);
}

constexpr Extended Extended::encodeDouble(double value) {
    const auto bits = bitCast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFULL;
    if (exponent == 0x7FF) {
        return fromBits(sign | 0x7FFF, kIntegerBit | (fraction << 11));
    }
    if (exponent == 0) {
        if (fraction == 0) {
            return fromBits(sign, 0);
        }
        // A subnormal double is a normal extended value.
        const int shift = std::countl_zero(fraction);
        return fromBits(static_cast<std::uint16_t>(sign | (15372 - shift)), fraction << shift);
    }
    return fromBits(static_cast<std::uint16_t>(sign | (exponent + 15360)),
                    kIntegerBit | (fraction << 11));
}

constexpr Extended Extended::fromInt(std::int64_t value) {
#if VELKARO_EXTENDED_NATIVE && !VELKARO_EXTENDED_SOFT
    if (!std::is_constant_evaluated()) {
        return fromNative(static_cast<long double>(value)); // exact
    }
#endif
    return encodeInt(value);
}

constexpr Extended Extended::encodeInt(std::int64_t value) {
    if (value == 0) {
        return Extended();
    }
    const std::uint16_t sign = value < 0 ? 0x8000 : 0;
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    return fromBits(static_cast<std::uint16_t>(sign | (16383 + 63 - shift)), magnitude << shift);
}

// One formula step: evaluate in the extended format, then store as a double.
// The failure flags are clear at construction; storeInto() and
// roundToInt64Into() name an invalid operation, a division by zero or an
// overflow (including a result beyond the double range when stored) as the
// step's MathFailure and then leave the target as it was. Underflow and
// inexact results pass. Outside an FpCommand the caller's floating-point
// environment is restored at destruction: no mode or flag is left changed.
//
//   FpStep step;  double q = 1;
//   step.storeInto(q, Extended(1.0) / Extended(0.0))  -> MathFailure::divisionByZero, q still 1
//   step.storeInto(q, Extended(1.0) / Extended(4.0))  -> MathFailure::none, q == 0.25
class FpStep {
  public:
    FpStep() noexcept;
    ~FpStep() noexcept;
    FpStep(const FpStep&) = delete;
    FpStep& operator=(const FpStep&) = delete;

    MathFailure storeInto(double& target, Extended result) noexcept;

    // Round to the nearest integer, ties to even; outside the signed 64-bit
    // range it is an invalid operation.
    //   2.5 -> 2   3.5 -> 4   -2.5 -> -2   1e300 -> MathFailure::invalidOperation
    MathFailure roundToInt64Into(std::int64_t& target, Extended value) noexcept;

    // The same, throwing EInvalidOp, EZeroDivide or EOverflow (see
    // throwIfFailed) for the callers that end on the first failure.
    double store(Extended result);
    std::int64_t roundToInt64(Extended value);

  private:
    // Outside a command: the caller's environment saved, the default set.
    void enterAlone() noexcept;
    void leaveAlone() noexcept;
    // Clears the flags and names the failure they hold.
    static MathFailure failed(unsigned failures) noexcept;

    std::fenv_t saved_;
    unsigned savedFlags_ = 0;
    bool restores_ = false;
};

// The arithmetic environment of one command: set up once at construction for
// all the FpSteps inside it (on the x87: extended precision, round to nearest,
// no traps), and the caller's environment back at destruction. Each step still
// fails on its own flags alone, exactly as without it; only cheaper. A command
// inside another costs nothing: the outer one's environment is in force.
class FpCommand {
  public:
    FpCommand() noexcept;
    ~FpCommand() noexcept;
    FpCommand(const FpCommand&) = delete;
    FpCommand& operator=(const FpCommand&) = delete;

  private:
    FpCommand* outer_;
    std::uint16_t savedControl_ = 0;
    std::uint16_t savedStatus_ = 0;
};

// Rounds x to two decimals in place: x * 100 (exact in the extended format),
// rounded to an integer (ties to even), divided by 100 and stored as a
// double. After a failure x keeps its value.
//   12.125 -> 12.12    12.345 -> 12.35    1e300 -> MathFailure::invalidOperation, x still 1e300
MathFailure roundTo2DecimalsInPlace(double& x) noexcept;

// The same as a value, throwing as FpStep::store does.
//   roundTo2Decimals(12.125) -> 12.12    roundTo2Decimals(1e300) -> throws EInvalidOp
double roundTo2Decimals(double x);

} // namespace velkaro

#if !VELKARO_EXTENDED_SOFT
#if !VELKARO_EXTENDED_NATIVE
#error "the x87 backend needs an x86 CPU; build with VELKARO_EXTENDED=soft"
#endif
// The operators' inline definitions.
#include "platform/extended_x87.h"
#endif
