// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/gps_runs.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

// Checks meanSpeed for the result it returns and for the mean it writes through its second
// argument, which is compared as FloatToStr text with a point as decimal separator.
TEST(MeanSpeed, IsOneExtendedStep) {
    const struct {
        const char* why;
        std::vector<double> runs;
        const char* mean;
    } rows[] = {
        {"one run is itself", {40.2}, "40.2"},
        {"current cancels", {68.5, 75.5}, "72"},
        {"three runs", {38, 40.5, 42.5}, "40.3333333333333"},
        {"sum beyond the double range still has a mean", {1.5e308, 1.7e308}, "1.6E308"},
    };
    for (const auto& row : rows) {
        double mean = 0;
        EXPECT_EQ(meanSpeed(row.runs, mean), MathFailure::none) << row.why;
        EXPECT_EQ(FloatToStr(mean, NumberFormat{'.'}), row.mean) << row.why;
    }
}

TEST(MeanSpeed, OfNoRunsIsInvalidAndKeepsTheTarget) {
    // Starting at 7 tells a target left alone from one reset to zero.
    double mean = 7;
    EXPECT_EQ(meanSpeed({}, mean), MathFailure::invalidOperation);
    EXPECT_EQ(mean, 7.0);
}

} // namespace
} // namespace velkaro
