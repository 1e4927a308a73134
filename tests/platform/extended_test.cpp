#include "platform/exceptions.h"
#include "platform/extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>

namespace velkaro {
namespace {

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
        EXPECT_EQ(step.store(Extended(DBL_MIN) / Extended(1e10)), DBL_MIN / 1e10);
    }
}

TEST(FpStep, StoresEachStepRoundedFromExtended) {
    FpStep step;
    // 2.54 as the nearest extended value times 60 differs from the same in doubles.
    const double fromExtended = step.store(Extended::decimal(2.54L) * Extended(21.0));
    EXPECT_EQ(fromExtended, 53.34);
    EXPECT_EQ(step.store(Extended(1.0) / Extended(3.0)), 1.0 / 3.0);
}

TEST(FpStep, LeavesTheEnvironmentAsItWas) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_UPWARD);
    {
        FpStep step;
        EXPECT_EQ(step.store(Extended(1.0) / Extended(3.0)), 1.0 / 3.0 - 0.0) << "nearest inside";
        EXPECT_THROW(step.store(Extended(1.0) / Extended(0.0)), EZeroDivide);
    }
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    std::fesetround(FE_TONEAREST);
}

TEST(RoundTo2Decimals, TiesGoToEvenAndDecimalsByTheirDouble) {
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
    EXPECT_EQ(roundTo2Decimals(9.2e16), 9.2e16);
    EXPECT_THROW(roundTo2Decimals(9.3e16), EInvalidOp);
    EXPECT_THROW(roundTo2Decimals(-1e300), EInvalidOp);
}

} // namespace
} // namespace velkaro
