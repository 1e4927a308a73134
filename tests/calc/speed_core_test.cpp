// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/speed_core.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <string>

namespace velkaro {
namespace {

// Formats doubles with a point so that the tests below can compare them as text. withDefaults
// replaces zeros in a SpeedSetup, while computeSpeed takes a setup as it stands and fills a
// SpeedSteps one step after the other. computeSlip takes the theoretical speed and a SlipSteps
// that brings the GPS speed in and carries the results out. Both calculations return the
// MathFailure of the step that stopped them.
std::string shown(double value) {
    return FloatToStr(value, NumberFormat{'.'});
}

// Pitch, gear ratio and engine speed have the defaults 19, 2 and 1000. A slip of zero is a usable
// value and stays, and cupped is passed through. Negative zero counts as zero, but negative values
// do not.
TEST(WithDefaults, ReplacesZerosOnly) {
    const struct {
        const char* why;
        SpeedSetup given, expected;
    } rows[] = {
        {"zeros", {0, 0, 0, 0, false}, {19, 2, 1000, 0, false}},
        {"negative zeros", {-0.0, -0.0, -0.0, 5, true}, {19, 2, 1000, 5, true}},
        {"given values stay", {21, 1.5, 5500, 10, false}, {21, 1.5, 5500, 10, false}},
        {"negative values stay", {-3, -2, -1, -4, false}, {-3, -2, -1, -4, false}},
    };
    for (const auto& row : rows) {
        const SpeedSetup inUse = withDefaults(row.given);
        EXPECT_EQ(inUse.pitchInches, row.expected.pitchInches) << row.why;
        EXPECT_EQ(inUse.gearRatio, row.expected.gearRatio) << row.why;
        EXPECT_EQ(inUse.engineRpm, row.expected.engineRpm) << row.why;
        EXPECT_EQ(inUse.slipPercent, row.expected.slipPercent) << row.why;
        EXPECT_EQ(inUse.cupped, row.expected.cupped) << row.why;
    }
}

// 2.54 * 21 * 60 = 3200.4; 5500 / 2 = 2750; 3200.4 * 2750 / 100000 = 88.011;
// 10 % of it 8.8011; 88.011 - 8.8011 = 79.2099 -> 79.21; / 1.609 -> 49.23;
// / 1.852 -> 42.77. With the cup 4.2 more: 92.211 and 83.41, 51.84, 45.04.
TEST(ComputeSpeed, RunsEveryStep) {
    const struct {
        bool cupped;
        const char *theoretical, *real, *mph, *knots;
    } rows[] = {
        {false, "88.011", "79.21", "49.23", "42.77"},
        {true, "92.211", "83.41", "51.84", "45.04"},
    };
    for (const auto& row : rows) {
        SpeedSteps steps;
        EXPECT_EQ(computeSpeed({21, 2, 5500, 10, row.cupped}, steps), MathFailure::none);
        EXPECT_EQ(shown(steps.pitchFactor), "3200.4");
        EXPECT_EQ(shown(steps.propellerRpm), "2750");
        EXPECT_EQ(shown(steps.theoreticalKmh), row.theoretical);
        // The same 8.8011 with and without the cup: the loss is 10 % of the speed before the 4.2
        // is added. Of 92.211 it would be 9.2211.
        EXPECT_EQ(shown(steps.slipLossKmh), "8.8011");
        EXPECT_EQ(shown(steps.realKmh), row.real);
        EXPECT_EQ(shown(steps.mph), row.mph);
        EXPECT_EQ(shown(steps.knots), row.knots);
        EXPECT_EQ(steps.cupped, row.cupped);
    }
}

TEST(ComputeSpeed, AppliesNoDefaults) {
    SpeedSteps steps;
    EXPECT_EQ(computeSpeed({}, steps), MathFailure::invalidOperation) << "0 / 0 engine by gear";
    // 2.54 * 0 * 60 = 0; the default pitch of 19 would have given 2895.6.
    EXPECT_EQ(shown(steps.pitchFactor), "0");
}

// Every member starts at 7, so that a member the failing step or a later one
// would have written shows as untouched.
TEST(ComputeSpeed, AFailingStepKeepsItsAndLaterMembers) {
    const struct {
        const char* why;
        // The setups leave out cupped, so it is false. The last one passes the earlier steps: 2.54
        // * 1e200 * 60 = 1.524E202, and times 1E100 / 100000 that is 1.524E297.
        SpeedSetup setup;
        MathFailure failure;
        const char *pitchFactor, *propellerRpm, *theoretical, *real, *mph;
    } rows[] = {
        {"pitch factor overflows",
         {1e308, 2, 5500, 10},
         MathFailure::overflow,
         "7",
         "7",
         "7",
         "7",
         "7"},
        {"gear ratio zero",
         {21, 0, 5500, 10},
         MathFailure::divisionByZero,
         "3200.4",
         "7",
         "7",
         "7",
         "7"},
        {"real speed beyond the rounding",
         {1e200, 1, 1e100, 0},
         MathFailure::invalidOperation,
         "1.524E202",
         "1E100",
         "1.524E297",
         "1.524E297",
         "7"},
    };
    for (const auto& row : rows) {
        SpeedSteps steps{7, 7, 7, 7, 7, 7, 7, false};
        EXPECT_EQ(computeSpeed(row.setup, steps), row.failure) << row.why;
        EXPECT_EQ(shown(steps.pitchFactor), row.pitchFactor) << row.why;
        EXPECT_EQ(shown(steps.propellerRpm), row.propellerRpm) << row.why;
        EXPECT_EQ(shown(steps.theoreticalKmh), row.theoretical) << row.why;
        // In the last row the subtraction has already stored the real speed when rounding it
        // fails, so the unrounded value is what remains.
        EXPECT_EQ(shown(steps.realKmh), row.real) << row.why;
        EXPECT_EQ(shown(steps.mph), row.mph) << row.why;
        EXPECT_EQ(shown(steps.knots), "7") << row.why;
    }
}

// 88.011 - 40.005 = 48.006; * 100 / 88.011 = 54.5454... -> 54.55; the GPS
// speed is rounded last, to 40.01.
TEST(ComputeSlip, UsesTheGpsSpeedBeforeRounding) {
    // The GPS speed goes in as the first member. Rounded to 40.01 beforehand it would give a
    // difference of 48.001 and a slip of 54.54, so these numbers show the order.
    SlipSteps steps{40.005, 0, 0};
    EXPECT_EQ(computeSlip(88.011, steps), MathFailure::none);
    EXPECT_EQ(shown(steps.speedDifferenceKmh), "48.006");
    EXPECT_EQ(shown(steps.slipPercent), "54.55");
    EXPECT_EQ(shown(steps.gpsKmh), "40.01");
}

// The difference is stored before the division: 0 - 40.005 = -40.005, then -4000.5 / 0 fails as a
// division by zero. With no GPS speed either it is 0 / 0, an invalid operation.
TEST(ComputeSlip, AFailingStepKeepsItsAndLaterMembers) {
    const struct {
        const char* why;
        double gps;
        MathFailure failure;
        const char* difference;
    } rows[] = {
        {"no theoretical speed", 40.005, MathFailure::divisionByZero, "-40.005"},
        {"nothing at all", 0, MathFailure::invalidOperation, "0"},
    };
    for (const auto& row : rows) {
        SlipSteps steps{row.gps, 7, 7};
        EXPECT_EQ(computeSlip(0, steps), row.failure) << row.why;
        EXPECT_EQ(shown(steps.speedDifferenceKmh), row.difference) << row.why;
        EXPECT_EQ(shown(steps.slipPercent), "7") << row.why;
        // Compared as a double, since the rounding of the GPS speed comes after the division that
        // failed.
        EXPECT_EQ(steps.gpsKmh, row.gps) << row.why << ": not rounded";
    }
}

} // namespace
} // namespace velkaro
