// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/units.h"

#include <gtest/gtest.h>

#include <optional>

namespace velkaro {
namespace {

using Conversion = std::optional<double> (*)(double);

TEST(Units, OneExtendedStepEach) {
    const struct {
        const char* why;
        Conversion convert;
        double from;
        std::optional<double> to;
    } rows[] = {
        {"m/s", kmhFromMetresPerSecond, 5.0, 18.0},
        {"40 km/h sent as 40 / 3.6 m/s comes back through the extended 3.6", kmhFromMetresPerSecond,
         40.0 / 3.6, 40.0},
        {"knots", kmhFromKnots, 10.0, 18.52},
        // 9.72 * 1.852 = 18.00144, but the double 9.72 times the extended
        // 1.852 lands one double above the double nearest 18.00144.
        {"knots, the double's own error kept", kmhFromKnots, 9.72, 18.001440000000002},
        {"knots beyond the double range", kmhFromKnots, 1.7e308, std::nullopt},
        {"m/s beyond the double range", kmhFromMetresPerSecond, 1e308, std::nullopt},
        {"revolutions per second", rpmFromHertz, 45.5, 2730.0},
        {"percent", ratioFromPercent, 37.5, 0.375},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.convert(row.from), row.to) << row.why;
    }
}

TEST(Units, SpeedsInAUnitAsTheSpeedCommandDivides) {
    const struct {
        const char* why;
        double kmh;
        SpeedUnit unit;
        std::optional<double> speed, shown;
    } rows[] = {
        // The worked example's real speed: 49.23 mph and 42.77 knots shown.
        {"mph", 79.21, SpeedUnit::mph, 49.22933499067744, 49.23},
        {"knots", 79.21, SpeedUnit::knots, 42.76997840172786, 42.77},
        {"km/h as it is", 79.215, SpeedUnit::kmh, 79.215, 79.22},
        {"knots to two decimals", 40, SpeedUnit::knots, 21.598272138228943, 21.6},
        {"a whole number of knots", 18.52, SpeedUnit::knots, 10, 10},
        // 0.1 / 1.852 in doubles is 0.05399568034557235: the double nearest
        // 1.852 is not the extended one that the speed command divides by.
        {"the extended 1.852, not the double", 0.1, SpeedUnit::knots, 0.05399568034557236, 0.05},
        {"nothing to round", 1e300, SpeedUnit::mph, 6.215040397762586e299, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(speedInUnit(row.kmh, row.unit), row.speed) << row.why;
        EXPECT_EQ(shownSpeedInUnit(row.kmh, row.unit), row.shown) << row.why;
    }
}

} // namespace
} // namespace velkaro
