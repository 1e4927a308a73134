// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/smoothing.h"

#include <algorithm>

namespace velkaro::live {

std::optional<double> SlipSmoother::add(Time time, std::optional<double> slip) {
    if (!slip) {
        slips_.clear();
        sum_ = 0;
        return std::nullopt;
    }
    FpStep step;
    // Exact: a slip rounded to two decimals is a whole number of hundredths
    // held as the double nearest to it, and 100 times it is near that number.
    const std::int64_t hundredths = step.roundToInt64(Extended(*slip) * Extended::fromInt(100));
    slips_.emplace_back(time, hundredths);
    sum_ += hundredths;
    while (slips_.front().first <= time - window_) {
        sum_ -= slips_.front().second;
        slips_.pop_front();
    }
    const auto count = static_cast<std::int64_t>(slips_.size());
    const double mean =
        step.store(Extended::fromInt(sum_) / Extended::fromInt(count) / Extended::fromInt(100));
    return roundTo2Decimals(mean);
}

SteadyRunFinder::Means SteadyRunFinder::means(Extended rpmSum, Extended speedSum,
                                              std::int64_t count) const {
    FpStep step;
    const Extended n = Extended::fromInt(count);
    const double rpm = step.store(rpmSum / n);
    return {rpm, step.store(speedSum / n)};
}

std::optional<SteadyStretch> SteadyRunFinder::add(Time time, double rpm, double speedKmh) {
    if (count_ > 0) {
        Extended rpmSum, speedSum;
        {
            FpStep step; // the sums stay extended: a failure here is an overflow
            rpmSum = rpmSum_ + rpm;
            speedSum = speedSum_ + speedKmh;
            step.store(rpmSum);
            step.store(speedSum);
        }
        const Means mean = means(rpmSum, speedSum, count_ + 1);
        const double rpmLow = std::min(rpmMin_, rpm), rpmHigh = std::max(rpmMax_, rpm);
        const double speedLow = std::min(speedMin_, speedKmh);
        const double speedHigh = std::max(speedMax_, speedKmh);
        if (rpmHigh <= mean.rpm * 1.02 && rpmLow >= mean.rpm * 0.98 &&
            speedHigh <= mean.speedKmh * 1.03 && speedLow >= mean.speedKmh * 0.97) {
            ++count_;
            to_ = time;
            rpmSum_ = rpmSum;
            speedSum_ = speedSum;
            rpmMin_ = rpmLow;
            rpmMax_ = rpmHigh;
            speedMin_ = speedLow;
            speedMax_ = speedHigh;
            return std::nullopt;
        }
    }
    auto closed = close();
    count_ = 1;
    from_ = to_ = time;
    rpmSum_ = rpm;
    speedSum_ = speedKmh;
    rpmMin_ = rpmMax_ = rpm;
    speedMin_ = speedMax_ = speedKmh;
    return closed;
}

std::optional<SteadyStretch> SteadyRunFinder::gap() {
    return close();
}

std::optional<SteadyStretch> SteadyRunFinder::current() const {
    if (count_ == 0 || to_ - from_ < steady_) {
        return std::nullopt;
    }
    const Means mean = means(rpmSum_, speedSum_, count_);
    return SteadyStretch{from_, to_, mean.rpm, mean.speedKmh};
}

std::optional<SteadyStretch> SteadyRunFinder::close() {
    auto stretch = current();
    count_ = 0;
    return stretch;
}

} // namespace velkaro::live
