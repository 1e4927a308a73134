// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/reading.h"
#include "platform/extended.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace velkaro::live {

// The mean of the slips of the last `window`, each slip already rounded to
// two decimals as the slip command rounds it. They are summed as whole
// hundredths, exactly, so the mean does not drift however long the run; the
// mean is (sum / count) / 100 in one extended step, rounded to two decimals.
//   add(0 s, 10.5), add(1 s, 11.5), add(2 s, 12.01) -> 11.34   (window 3 s)
//   add(5 s, 12.01)                                  -> 12.01   (the rest has aged out)
// A slip absent ("–") clears the window: a mean never spans a gap.
class SlipSmoother {
  public:
    explicit SlipSmoother(std::chrono::microseconds window) : window_(window) {}
    std::optional<double> add(Time time, std::optional<double> slip);
    std::size_t size() const { return slips_.size(); }

  private:
    std::chrono::microseconds window_;
    std::deque<std::pair<Time, std::int64_t>> slips_; // hundredths of a percent
    std::int64_t sum_ = 0;
};

// A stretch of steady engine speed and boat speed, with the means.
struct SteadyStretch {
    Time from, to;
    double rpm = 0;      // mean
    double speedKmh = 0; // mean
};

// Finds the stretches in which every rpm stays within ±2 % and every speed
// within ±3 % of their means for at least `steady`. A stretch that has not
// yet lasted `steady` sheds its oldest samples when a new one leaves the
// band, until the rest with the new one is within it again: a ramp up to a
// plateau does not use up the plateau's start. One that has lasted `steady`
// is reported when a sample leaves the band, and the next starts afresh with
// that sample; an absent sample (stale, engine stopped) closes a stretch
// too. So every stretch of at least `steady` in the band is found, none
// twice.
//   steady 10 s; 2000, 3000, 4000, 5400, then 5400 rpm for 12 s, a gap
//   -> one run of 12 s at 5400 rpm (the ramp shed as the plateau began)
// The means are sums in the extended format divided by the count, one step
// each, as the mean of timed runs is taken. Only the samples of a stretch
// shorter than `steady` are kept (at most 4096); after that, running sums
// and extremes keep the memory flat however long it lasts.
class SteadyRunFinder {
  public:
    explicit SteadyRunFinder(std::chrono::microseconds steady) : steady_(steady) {}
    // The stretch that `time` ended, if one did and it lasted long enough.
    std::optional<SteadyStretch> add(Time time, double rpm, double speedKmh);
    std::optional<SteadyStretch> gap();
    // The open stretch, when it already counts as steady (not yet reported).
    std::optional<SteadyStretch> current() const;
    // Closes the open stretch at the end of the input.
    std::optional<SteadyStretch> finish() { return gap(); }

  private:
    // The means of the open stretch with one more sample, or without one.
    struct Means {
        double rpm, speedKmh;
    };
    struct Sample {
        Time time;
        double rpm, speedKmh;
    };
    Means means(Extended rpmSum, Extended speedSum, std::int64_t count) const;
    std::optional<SteadyStretch> close();
    void start(Time time, double rpm, double speedKmh);
    // The stretch made of `young_` again, without its oldest samples until
    // every one is within the band.
    void shed();

    std::chrono::microseconds steady_;
    std::int64_t count_ = 0; // 0: no stretch open
    Time from_{}, to_{};
    Extended rpmSum_, speedSum_;
    double rpmMin_ = 0, rpmMax_ = 0, speedMin_ = 0, speedMax_ = 0;
    std::deque<Sample> young_; // the open stretch while shorter than `steady`
};

} // namespace velkaro::live
