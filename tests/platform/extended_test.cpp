// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"
#include "platform/extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velkaro {
namespace {

// Checks extended arithmetic down to the bit, and how its failures reach the caller. An Extended
// operation gives a result and raises flags; an FpStep that was made beforehand rounds the result
// to a double and turns the flags into an exception or a MathFailure. The operation therefore has
// to be evaluated while its step is alive. An FpCommand encloses several steps, and once it ends
// the caller's rounding mode and flags must be as they were. The remaining tests cover rounding to
// two decimals, conversion to int64 and the parsing of decimal texts.
TEST(FpStep, FailuresAreTheirKinds) {
    {
        FpStep step;
        EXPECT_THROW(step.store(Extended(1.0) / Extended(0.0)), EZeroDivide);
    }
    {
        FpStep step;
        EXPECT_THROW(step.store(Extended(0.0) / Extended(0.0)), EInvalidOp);
    }
    {
        // Fits the extended format, not a double.
        FpStep step;
        EXPECT_THROW(step.store(Extended(DBL_MAX) * Extended(2.0)), EOverflow);
    }
    {
        FpStep step;
        // The quotient, about 2.2e-318, is a subnormal double: underflow loses precision but is
        // not a failure.
        EXPECT_EQ(step.store(Extended(DBL_MIN) / Extended(1e10)), DBL_MIN / 1e10);
    }
}

// The operation runs inside the step, after its flags are cleared.
TEST(FpStep, NamesTheFailureAndKeepsTheTarget) {
    const struct {
        const char* why;
        // A function and not a value: with a value, the operations would run while the table is
        // built, before any step exists, and their flags would be lost to the step.
        Extended (*result)();
        MathFailure failure;
        double stored;
    } rows[] = {
        {"one by zero", [] { return Extended(1.0) / Extended(0.0); }, MathFailure::divisionByZero,
         7},
        {"zero by zero", [] { return Extended(0.0) / Extended(0.0); },
         MathFailure::invalidOperation, 7},
        {"beyond the double range", [] { return Extended(DBL_MAX) * Extended(2.0); },
         MathFailure::overflow, 7},
        {"underflow passes", [] { return Extended(DBL_MIN) / Extended(1e10); }, MathFailure::none,
         DBL_MIN / 1e10},
        {"a quarter", [] { return Extended(1.0) / Extended(4.0); }, MathFailure::none, 0.25},
    };
    for (const auto& row : rows) {
        FpStep step;
        // 7 is the result of no row, so finding it afterwards proves that a failed step wrote
        // nothing.
        double target = 7;
        EXPECT_EQ(step.storeInto(target, row.result()), row.failure) << row.why;
        EXPECT_EQ(target, row.stored) << row.why;
    }
}

TEST(MathFailure, TextsAreTheErrorBoxTexts) {
    EXPECT_STREQ(mathFailureText(MathFailure::invalidOperation),
                 "Invalid floating point operation");
    EXPECT_STREQ(mathFailureText(MathFailure::divisionByZero), "Floating point division by zero");
    EXPECT_STREQ(mathFailureText(MathFailure::overflow), "Floating point overflow");
    EXPECT_STREQ(mathFailureText(MathFailure::none), "");
    EXPECT_THROW(throwIfFailed(MathFailure::overflow), EOverflow);
    EXPECT_NO_THROW(throwIfFailed(MathFailure::none));
}

TEST(RoundTo2DecimalsInPlace, KeepsTheValueOnFailure) {
    // 12.125 is exact in binary, so 1212.5 hundredths is a true tie and goes to the even 1212.
    double value = 12.125;
    EXPECT_EQ(roundTo2DecimalsInPlace(value), MathFailure::none);
    EXPECT_EQ(value, 12.12);
    // 1e300 in hundredths is far beyond int64, so the rounding fails and the variable must keep
    // its value.
    value = 1e300;
    EXPECT_EQ(roundTo2DecimalsInPlace(value), MathFailure::invalidOperation);
    EXPECT_EQ(value, 1e300);
}

TEST(FpStep, StoresEachStepRoundedFromExtended) {
    FpStep step;
    // 2.54 as the nearest extended value times 60 differs from the same in doubles.
    const double fromExtended =
        step.store(Extended::fromBits(0x4000, 0xA28F5C28F5C28F5C) * Extended(21.0));
    EXPECT_EQ(fromExtended, 53.34);
    // The same step takes a second result. 1/3, rounded first to 64 bits and then to a double,
    // gives the same double as a direct division.
    EXPECT_EQ(step.store(Extended(1.0) / Extended(3.0)), 1.0 / 3.0);
}

TEST(FpStep, LeavesTheEnvironmentAsItWas) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // A mode other than the default, so that a step that failed to put it back would be noticed.
    std::fesetround(FE_UPWARD);
    {
        FpStep step;
        // The double nearest to 1/3 lies below it; rounding upward would give the next one above.
        // The step must round to nearest whatever mode the caller has set.
        EXPECT_EQ(step.store(Extended(1.0) / Extended(3.0)), 1.0 / 3.0 - 0.0) << "nearest inside";
        EXPECT_THROW(step.store(Extended(1.0) / Extended(0.0)), EZeroDivide);
    }
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // The steps above were inexact and divided by zero, yet none of those flags may reach the
    // caller.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // The mode belongs to the thread, so leaving it upward would change the tests that run after
    // this one.
    std::fesetround(FE_TONEAREST);
}

TEST(RoundTo2Decimals, TiesGoToEvenAndDecimalsByTheirDouble) {
    // The value is rounded as a whole number of hundredths: 12.375 is exactly 1237.5 and goes to
    // the even 1238. 12.135 has no exact double; the nearest one is slightly smaller, so it is no
    // tie and goes down to 1213.
    struct Row {
        const char* why;
        double in, out;
    } rows[] = {
        {"tie goes down to even", 12.125, 12.12},
        {"tie goes up to even", 12.375, 12.38},
        {"12.135 is held below", 12.135, 12.13},
        {"12.345 is held above", 12.345, 12.35},
        {"40.005 is held above", 40.005, 40.01},
        {"negative tie", -0.125, -0.12},
        {"integer stays", 9.0, 9.0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(roundTo2Decimals(row.in), row.out) << row.why;
    }
}

TEST(RoundTo2Decimals, OutsideInt64IsInvalid) {
    // The limit applies to the hundredths: 9.2e18 is still below 2^63, about 9.223e18, while
    // 9.3e18 is above it.
    EXPECT_EQ(roundTo2Decimals(9.2e16), 9.2e16);
    EXPECT_THROW(roundTo2Decimals(9.3e16), EInvalidOp);
    EXPECT_THROW(roundTo2Decimals(-1e300), EInvalidOp);
}

// Bit patterns worked out by hand from the IEEE double layout and the x87's
// (bias 16383, explicit integer bit).
TEST(Extended, HoldsDoublesAndIntegersExactly) {
    // The exponent field is 16383 plus the power of two, with the sign in the top bit. DBL_MAX has
    // power 1023, so 17406 or 0x43FE, and its 53 one bits leave 11 zero bits at the end. INT64_MAX
    // has 63 one bits, so they are shifted up by one to put the leading one in the integer bit.
    struct Row {
        const char* why;
        Extended value;
        std::uint16_t signExponent;
        std::uint64_t significand;
    } rows[] = {
        {"one", Extended(1.0), 0x3FFF, 0x8000000000000000},
        {"negative zero keeps its sign", Extended(-0.0), 0x8000, 0},
        {"0.1 as its double", Extended(0.1), 0x3FFB, 0xCCCCCCCCCCCCD000},
        {"largest double", Extended(DBL_MAX), 0x43FE, 0xFFFFFFFFFFFFF800},
        {"smallest normal double", Extended(DBL_MIN), 0x3C01, 0x8000000000000000},
        {"smallest subnormal double becomes normal", Extended(4.9406564584124654e-324), 0x3BCD,
         0x8000000000000000},
        {"infinity", Extended(-std::numeric_limits<double>::infinity()), 0xFFFF,
         0x8000000000000000},
        {"int64 zero", Extended::fromInt(0), 0, 0},
        {"int64 minus one", Extended::fromInt(-1), 0xBFFF, 0x8000000000000000},
        {"int64 largest", Extended::fromInt(INT64_MAX), 0x403D, 0xFFFFFFFFFFFFFFFE},
        {"int64 smallest", Extended::fromInt(INT64_MIN), 0xC03E, 0x8000000000000000},
    };
    for (const Row& row : rows) {
        // Comparing the fields and not the values tells -0 from +0.
        EXPECT_EQ(row.value.signExponent(), row.signExponent) << row.why;
        EXPECT_EQ(row.value.significand(), row.significand) << row.why;
    }
}

TEST(Extended, RoundsAndFailsAsTheX87) {
    const Extended one(1.0);
    const Extended infinity(std::numeric_limits<double>::infinity());
    const Extended smallestSubnormal = Extended::fromBits(0, 1);
    const Extended largest = Extended::fromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
    const Extended quietNaN = Extended::fromBits(0x7FFF, 0xC000000000000123);
    // The same payload as quietNaN with the quiet bit, bit 62, clear; setting that bit gives
    // exactly quietNaN, which a row below relies on.
    const Extended signallingNaN = Extended::fromBits(0x7FFF, 0x8000000000000123);
    // The NaN that the x87 itself produces for an invalid operation: negative, quiet and without
    // payload.
    const Extended indefinite = Extended::fromBits(0xFFFF, 0xC000000000000000);
    // Neighbours of 1 are 2^-63 apart upward. Exponent 0x3FBF stands for 2^-64, half that
    // distance, so adding it is a tie and the even 1 stays; with significand 0xC0... it is one and
    // a half times as much and rounds up to the next value.
    struct Row {
        const char* why;
        Extended result, expected;
    } rows[] = {
        {"1/3 rounds up in the last of 64 bits", one / Extended(3.0),
         Extended::fromBits(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
        {"1 + 2^-64 is a tie, to even", one + Extended::fromBits(0x3FBF, 0x8000000000000000), one},
        {"1 + 3 * 2^-65 rounds up", one + Extended::fromBits(0x3FBF, 0xC000000000000000),
         Extended::fromBits(0x3FFF, 0x8000000000000001)},
        {"half the smallest subnormal ties to zero", smallestSubnormal / Extended(2.0),
         Extended::fromBits(0, 0)},
        {"three halves of it tie to two", Extended::fromBits(0, 3) / Extended(2.0),
         Extended::fromBits(0, 2)},
        {"overflow gives infinity", largest * Extended(2.0), infinity},
        {"x - x is +0", Extended(-5.0) - Extended(-5.0), Extended(0.0)},
        {"inf - inf is the indefinite", infinity - infinity, indefinite},
        {"0 * inf is the indefinite", Extended(0.0) * infinity, indefinite},
        {"a quiet NaN passes as it is", quietNaN + one, quietNaN},
        {"a signalling NaN comes out quiet", one * signallingNaN, quietNaN},
        {"of two NaNs the larger significand",
         quietNaN / Extended::fromBits(0xFFFF, 0xC000000000000124),
         Extended::fromBits(0xFFFF, 0xC000000000000124)},
    };
    for (const Row& row : rows) {
        // The NaN rows need == to hold between NaNs of the same bits, unlike the == of double.
        EXPECT_EQ(row.result, row.expected) << row.why;
    }
}

TEST(FpStep, FailsOnTheFlagsOfNaNsAndInfinities) {
    const Extended quietNaN = Extended::fromBits(0x7FFF, 0xC000000000000000);
    const Extended signallingNaN = Extended::fromBits(0x7FFF, 0x8000000000000001);
    const Extended infinity(std::numeric_limits<double>::infinity());
    {
        FpStep step;
        EXPECT_TRUE(std::isnan(step.store(quietNaN + Extended(1.0))))
            << "a quiet NaN raises nothing";
    }
    {
        FpStep step;
        EXPECT_THROW(step.store(signallingNaN + Extended(1.0)), EInvalidOp);
    }
    {
        FpStep step;
        EXPECT_THROW(step.store(infinity / infinity), EInvalidOp);
    }
    {
        FpStep step;
        // Infinity divided by zero is an exact infinity, so no flag is raised and the step stores
        // it.
        EXPECT_EQ(step.store(infinity / Extended(0.0)), std::numeric_limits<double>::infinity())
            << "infinity by zero is no division by zero";
    }
    {
        FpStep step;
        EXPECT_THROW(step.roundToInt64(Extended::fromBits(0x403E, 0x8000000000000000)), EInvalidOp)
            << "2^63";
        // The same step goes on after a conversion that threw; the earlier failure must not spoil
        // this one. The int64 range is lopsided: -2^63 fits, 2^63 does not.
        EXPECT_EQ(step.roundToInt64(Extended::fromBits(0xC03E, 0x8000000000000000)), INT64_MIN)
            << "-2^63";
        EXPECT_EQ(step.roundToInt64(Extended::fromBits(0x403D, 0xFFFFFFFFFFFFFFFE)), INT64_MAX);
        EXPECT_THROW(step.roundToInt64(Extended::fromBits(0x403D, 0xFFFFFFFFFFFFFFFF)), EInvalidOp)
            << "2^63 - 1/2 ties to the even 2^63";
        EXPECT_THROW(step.roundToInt64(quietNaN), EInvalidOp);
    }
}

TEST(Extended, ParsesDecimalsToTheNearestTiesToEven) {
    // From 2^64 on, neighbouring values are 2 apart, so odd integers there are ties. 2^64 + 3 goes
    // up to 2^64 + 4, whose significand ends in an even 2. The text with a 1 in the 21st decimal
    // place lies just above a tie, so the parser may not drop late digits.
    struct Row {
        const char* text;
        std::uint16_t signExponent;
        std::uint64_t significand;
    } rows[] = {
        {"2.54e0", 0x4000, 0xA28F5C28F5C28F5C},
        {"-0.e0", 0x8000, 0},
        // 2^64 + 1 is the tie between 2^64 and 2^64 + 2; to even.
        {"18446744073709551617.e0", 0x403F, 0x8000000000000000},
        {"18446744073709551619.e0", 0x403F, 0x8000000000000002},
        {"18446744073709551617.000000000000000000001e0", 0x403F, 0x8000000000000001},
        // Subnormals, in steps of 2^-16445 = 3.6452e-4951: 0.27, 0.55 and 2.74 steps.
        {"1.e-4951", 0x0000, 0x0000000000000000},
        {"2.e-4951", 0x0000, 0x0000000000000001},
        {"1.e-4950", 0x0000, 0x0000000000000003},
        {"1.e4933", 0x7FFF, 0x8000000000000000}, // beyond the range
    };
    for (const Row& row : rows) {
        const Extended parsed = Extended::parseDecimal(row.text);
        EXPECT_EQ(parsed.signExponent(), row.signExponent) << row.text;
        EXPECT_EQ(parsed.significand(), row.significand) << row.text;
    }
}

TEST(Extended, ParsesWithoutTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    const char* const german = "German";
#else
    const char* const german = "de_DE.UTF-8";
#endif
    // German writes a decimal comma, so a parser that followed the locale would stop at the point
    // and read 1. If the locale is missing, setlocale changes nothing and there is nothing to
    // restore.
    ASSERT_NE(std::setlocale(LC_ALL, german), nullptr) << "needs the German locale";
    const Extended parsed = Extended::parseDecimal("1.852e0");
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(parsed, Extended::fromBits(0x3FFF, 0xED0E5604189374BC));
}

// WebAssembly has no floating-point flags and rounds to nearest only: there
// the caller has no environment to keep, and the steps are checked alone.
TEST(FpCommand, StepsFailAloneAndTheCallerKeepsItsEnvironment) {
#ifdef FE_INEXACT
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_UPWARD);
    // A flag of the caller's own, raised beforehand: it has to survive the command, and no other
    // may join it.
    std::feraiseexcept(FE_INEXACT);
#endif
    {
        // The command encloses all the steps and ends with this block, before the caller's
        // environment is checked.
        FpCommand command;
        {
            FpStep step;
            EXPECT_EQ(step.store(Extended(1.0) / Extended(3.0)), 1.0 / 3.0 - 0.0) << "nearest";
            EXPECT_THROW(step.store(Extended(1.0) / Extended(0.0)), EZeroDivide);
        }
        {
            FpStep step;
            EXPECT_EQ(step.store(Extended(6.0) / Extended(3.0)), 2.0)
                << "the failure was its step's";
            EXPECT_EQ(step.roundToInt64(Extended(2.5)), 2) << "ties to even";
        }
        {
            FpStep step;
            EXPECT_EQ(step.store(Extended(6.0) * Extended(3.0)), 18.0);
        }
        // A decimal text beyond the range leaves the overflow flag raised
        // between steps.
        EXPECT_TRUE(Extended::parseDecimal("1e99999").isInfinite());
        {
            FpStep step;
            EXPECT_EQ(step.store(Extended(1.0) + Extended(1.0)), 2.0)
                << "no stale flag fails a step";
        }
        // So does an operation of no step.
        EXPECT_TRUE((Extended(1.0) / Extended(0.0)).isInfinite());
        {
            FpStep step;
            EXPECT_EQ(step.store(Extended(1.0) - Extended(3.0)), -2.0)
                << "no stale flag fails a step";
        }
        // The rounding function also has to work inside a running command.
        EXPECT_EQ(roundTo2Decimals(12.125), 12.12);
    }
#ifdef FE_INEXACT
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#endif
}

} // namespace
} // namespace velkaro
