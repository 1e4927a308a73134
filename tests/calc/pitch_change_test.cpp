// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/pitch_change.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <string>

namespace velkaro {
namespace {

// Turns doubles into the text FloatToStr gives with a point, so that the tests below compare
// results as decimal strings. They call computePitchChange, computeBandPoints and
// computeRpmDistance, each of which returns a MathFailure and writes its results through its last
// argument.
std::string shown(double value) {
    return FloatToStr(value, NumberFormat{'.'});
}

// 5600 * 21 = 117600; / 19 = 6189.4737 -> 6189.47, / 23 = 5113.0435 -> 5113.04.
TEST(ComputePitchChange, BothRulesAndTheirFailures) {
    // Without the cup the rule of thumb takes 250 rpm per inch: 5600 + 2 * 250 = 6100 and 5600 -
    // 0.5 * 250 = 5475.
    const struct {
        const char* why;
        double rpm, now, next;
        bool cupped;
        MathFailure failure;
        const char *change, *proportional, *ruleOfThumb;
    } rows[] = {
        {"smaller pitch, more rpm", 5600, 21, 19, false, MathFailure::none, "-2", "6189.47",
         "6100"},
        {"cupped: 200 rpm per inch", 5600, 21, 23, true, MathFailure::none, "2", "5113.04", "5200"},
        {"half inch", 5600, 19.5, 20, false, MathFailure::none, "0.5", "5460", "5475"},
        {"new pitch 0 stops after the change", 5600, 21, 0, false, MathFailure::divisionByZero,
         "-21", "0", "0"},
        {"too large to round", 1e300, 21, 20, false, MathFailure::invalidOperation, "-1",
         "1.05E300", "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // A new object for each row: the rows that fail expect 0 in the members not reached.
        PitchChangeSteps steps;
        EXPECT_EQ(computePitchChange(row.rpm, row.now, row.next, row.cupped, steps), row.failure);
        EXPECT_EQ(shown(steps.pitchChange), row.change);
        EXPECT_EQ(shown(steps.rpmProportional), row.proportional);
        EXPECT_EQ(shown(steps.rpmRuleOfThumb), row.ruleOfThumb);
    }
}

// 5000 + 1000 / 2 = 5500 and 5000 + 1000 * 3 / 4 = 5750.
TEST(ComputeBandPoints, MiddleAndThreeQuarters) {
    RpmBandPoints points;
    EXPECT_EQ(computeBandPoints(5000, 6000, points), MathFailure::none);
    EXPECT_EQ(shown(points.middle), "5500");
    EXPECT_EQ(shown(points.threeQuarter), "5750");
    EXPECT_EQ(computeBandPoints(4500, 5800, points), MathFailure::none);
    EXPECT_EQ(shown(points.middle), "5150");
    EXPECT_EQ(shown(points.threeQuarter), "5475");
}

// 5600 lies 150 below 5750 and 5900 lies 150 above it; the sign is dropped.
TEST(ComputeRpmDistance, IsAMagnitude) {
    double distance = 0;
    EXPECT_EQ(computeRpmDistance(5600, 5750, distance), MathFailure::none);
    EXPECT_EQ(shown(distance), "150");
    EXPECT_EQ(computeRpmDistance(5900, 5750, distance), MathFailure::none);
    EXPECT_EQ(shown(distance), "150");
}

} // namespace
} // namespace velkaro
