// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/smoothing.h"

#include <gtest/gtest.h>

namespace velkaro::live {
namespace {

// Feeds hand-timed samples to two filters of live readings and checks what comes out. SlipSmoother
// yields the mean slip of a sliding time window and starts over at a missing value;
// SteadyRunFinder yields stretches in which rpm and speed stay near their means for long enough.
// The finder's tests mostly build samples with plateau() and run them through stretches(), which
// collects the stretches closed on the way and, unless told otherwise, the one finish() still
// holds. Samples go in by rising time, which second() turns into whole microseconds, dropping any
// fraction.
Time second(double s) {
    return Time(std::chrono::microseconds(static_cast<std::int64_t>(s * 1e6)));
}

TEST(SlipSmoother, MeanOfTheWindowRoundedToTwoDecimals) {
    SlipSmoother smoother(std::chrono::seconds(3));
    EXPECT_EQ(smoother.add(second(0), 10.5), 10.5);
    EXPECT_EQ(smoother.add(second(1), 11.5), 11);
    EXPECT_EQ(smoother.add(second(2), 12.01), 11.34); // 34.01 / 3 = 11.336...
    EXPECT_EQ(smoother.add(second(3), 12.01), 11.84); // the slip of 0 s is 3 s old: out
    // At 5 s the slip of 2 s is exactly 3 s old and goes as well, leaving those of 3 s and 5 s.
    EXPECT_EQ(smoother.add(second(5), 12.01), 12.01);
    EXPECT_EQ(smoother.size(), 2u);
}

TEST(SlipSmoother, AGapStartsAfresh) {
    SlipSmoother smoother(std::chrono::seconds(3));
    smoother.add(second(0), 50);
    EXPECT_EQ(smoother.add(second(0.5), std::nullopt), std::nullopt);
    // Had the 50 survived the gap, the mean would be 35.
    EXPECT_EQ(smoother.add(second(1), 20), 20);
}

TEST(SlipSmoother, NoDriftOverALongRun) {
    // 0.1 and 0.2 have no exact double; summed as hundredths their mean stays 0.15.
    SlipSmoother smoother(std::chrono::seconds(3600));
    std::optional<double> mean;
    // The last sample is at 1999.99 s, so none leaves the window: 100000 values of 10 hundredths
    // and as many of 20 sum to 3000000, and 3000000 / 200000 is 15.
    for (int i = 0; i < 200000; ++i) {
        mean = smoother.add(second(i * 0.01), i % 2 ? 0.2 : 0.1);
    }
    EXPECT_EQ(mean, 0.15);
}

// A negative rpm stands for a gap; time and speed then go unused.
struct Sample {
    double time, rpm, speed;
};

std::vector<SteadyStretch> stretches(std::chrono::seconds steady,
                                     const std::vector<Sample>& samples, bool finish = true) {
    SteadyRunFinder finder(steady);
    std::vector<SteadyStretch> found;
    for (const Sample& s : samples) {
        const auto closed = s.rpm < 0 ? finder.gap() : finder.add(second(s.time), s.rpm, s.speed);
        if (closed) {
            found.push_back(*closed);
        }
    }
    // With finish off, only stretches closed by a sample or a gap come back, so a test can show
    // that leaving the band reports by itself.
    if (finish) {
        if (auto last = finder.finish()) {
            found.push_back(*last);
        }
    }
    return found;
}

// Both ends count: 4 seconds give five samples.
std::vector<Sample> plateau(double from, int seconds, double rpm, double speed) {
    std::vector<Sample> samples;
    for (int i = 0; i <= seconds; ++i) {
        samples.push_back({from + i, rpm, speed});
    }
    return samples;
}

TEST(SteadyRunFinder, ReportsStretchesWithinTheBandLongEnough) {
    // 4000 rpm and 50 km/h for 5 s, then 4090 rpm and 51 km/h: still within
    // 2 % and 3 % of the means of all eleven samples.
    std::vector<Sample> samples = plateau(0, 4, 4000, 50);
    const auto higher = plateau(5, 5, 4090, 51);
    samples.insert(samples.end(), higher.begin(), higher.end());
    samples.push_back({11, 5000, 60}); // leaves the band
    const auto found = stretches(std::chrono::seconds(10), samples, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].from, second(0));
    // The sample that breaks the band is no part of the stretch, which ends at the one before it.
    EXPECT_EQ(found[0].to, second(10));
    EXPECT_EQ(found[0].rpm, 4049.090909090909);      // 44540 / 11
    EXPECT_EQ(found[0].speedKmh, 50.54545454545455); // 556 / 11
}

TEST(SteadyRunFinder, BandAndLength) {
    struct Row {
        const char* why;
        std::vector<Sample> samples;
        std::size_t found;
    };
    auto with = [](std::vector<Sample> samples, Sample extra) {
        // Lands between the samples at 4 s and 5 s, so a time of 4.5 keeps the order; the base
        // needs at least five samples. A break here leaves pieces too short for 10 s. Speed 52 is
        // 3.3 % above the mean of six, 302 / 6 = 50.33, and breaks the stretch; 51.4 is 2.3 %
        // above its mean and does not.
        samples.insert(samples.begin() + 5, extra);
        return samples;
    };
    const Row rows[] = {
        {"10 s steady", plateau(0, 10, 3000, 40), 1},
        {"9.9 s is too short", plateau(0.1, 9, 3000, 40), 0},
        {"rpm 2.1 % above the mean of six", with(plateau(0, 10, 4000, 50), {4.5, 4100, 50}), 0},
        {"rpm 1.5 % above the others", with(plateau(0, 10, 4000, 50), {4.5, 4060, 50}), 1},
        {"speed 4 % above the others", with(plateau(0, 10, 4000, 50), {4.5, 4000, 52}), 0},
        {"speed 2.8 % above the others", with(plateau(0, 10, 4000, 50), {4.5, 4000, 51.4}), 1},
        {"a gap splits the stretch", with(plateau(0, 10, 4000, 50), {4.5, -1, 0}), 0},
        {"two plateaus",
         [] {
             // The jump to 4000 rpm at 13 s closes the first plateau, finish() the second.
             auto s = plateau(0, 12, 3000, 40);
             const auto t = plateau(13, 12, 4000, 50);
             s.insert(s.end(), t.begin(), t.end());
             return s;
         }(),
         2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(stretches(std::chrono::seconds(10), row.samples).size(), row.found) << row.why;
    }
}

// A ramp into a plateau of 11 s: a stretch started on the ramp at 5250 rpm
// takes the plateau's first samples until 5250 leaves the band (at 5 s,
// three samples of 5400 in); starting afresh there would leave 9 s. The
// ramp's sample is shed instead and the plateau found whole.
TEST(SteadyRunFinder, ARampDoesNotUseUpThePlateausStart) {
    std::vector<Sample> samples = {{0, 4000, 54}, {1, 4800, 54}, {2, 5250, 54}};
    const auto top = plateau(3, 11, 5400, 54);
    samples.insert(samples.end(), top.begin(), top.end());
    // Closes the stretch at 14 s; the lone sample after it spans no time, so finish() adds
    // nothing.
    samples.push_back({15, -1, 0}); // a gap
    samples.push_back({16, 5400, 54});
    const auto found = stretches(std::chrono::seconds(10), samples);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].from, second(3));
    EXPECT_EQ(found[0].to, second(14));
    EXPECT_EQ(found[0].rpm, 5400);
    EXPECT_EQ(found[0].speedKmh, 54);
}

TEST(SteadyRunFinder, CurrentShowsTheOpenStretchOnceSteady) {
    SteadyRunFinder finder(std::chrono::seconds(2));
    finder.add(second(0), 3000, 40);
    finder.add(second(1), 3000, 40);
    EXPECT_FALSE(finder.current());
    finder.add(second(2), 3000, 40);
    ASSERT_TRUE(finder.current());
    EXPECT_EQ(finder.current()->rpm, 3000);
}

} // namespace
} // namespace velkaro::live
