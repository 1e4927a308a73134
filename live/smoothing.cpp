// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/smoothing.h"

#include <algorithm>

namespace velkaro::live {

// Times must not run backwards, since only the front of the queue is checked for age.
std::optional<double> SlipSmoother::add(Time time, std::optional<double> slip) {
    if (!slip) {
        slips_.clear();
        // sum_ must equal the total of the hundredths in slips_, so the two are reset together.
        sum_ = 0;
        return std::nullopt;
    }
    FpStep step;
    // Exact: a slip rounded to two decimals is a whole number of hundredths
    // held as the double nearest to it, and 100 times it is near that number.
    const std::int64_t hundredths = step.roundToInt64(Extended(*slip) * Extended::fromInt(100));
    slips_.emplace_back(time, hundredths);
    sum_ += hundredths;
    // A slip exactly `window_` old is out: with 3 s, at 5 s the one from 2 s goes. The slip just
    // added is newer than the limit for any positive window, so the queue never runs empty here
    // and the count below is at least 1.
    while (slips_.front().first <= time - window_) {
        sum_ -= slips_.front().second;
        slips_.pop_front();
    }
    const auto count = static_cast<std::int64_t>(slips_.size());
    const double mean =
        step.store(Extended::fromInt(sum_) / Extended::fromInt(count) / Extended::fromInt(100));
    return roundTo2Decimals(mean);
}

// The count must be above zero; callers pass at least one sample.
SteadyRunFinder::Means SteadyRunFinder::means(Extended rpmSum, Extended speedSum,
                                              std::int64_t count) const {
    FpStep step;
    const Extended n = Extended::fromInt(count);
    const double rpm = step.store(rpmSum / n);
    return {rpm, step.store(speedSum / n)};
}

namespace {

constexpr std::size_t kMostYoungSamples = 4096;

bool withinBand(double rpmLow, double rpmHigh, double speedLow, double speedHigh, double rpmMean,
                double speedMean) {
    // Testing the extremes covers every sample between them. A mean of 2000 rpm allows about 1960
    // to 2040, and a mean of 20 km/h about 19.4 to 20.6.
    return rpmHigh <= rpmMean * 1.02 && rpmLow >= rpmMean * 0.98 && speedHigh <= speedMean * 1.03 &&
           speedLow >= speedMean * 0.97;
}

} // namespace

std::optional<SteadyStretch> SteadyRunFinder::add(Time time, double rpm, double speedKmh) {
    if (count_ > 0) {
        // The sums and extremes are worked out in locals first, so a sample that does not fit
        // leaves the open stretch as it was, ready to be reported.
        Extended rpmSum, speedSum;
        {
            FpStep step; // the sums stay extended: a failure here is an overflow
            rpmSum = rpmSum_ + rpm;
            speedSum = speedSum_ + speedKmh;
            step.store(rpmSum);
            step.store(speedSum);
        }
        // The mean includes the new sample, so the band shifts with it and an older sample can be
        // the one that falls outside.
        const Means mean = means(rpmSum, speedSum, count_ + 1);
        const double rpmLow = std::min(rpmMin_, rpm), rpmHigh = std::max(rpmMax_, rpm);
        const double speedLow = std::min(speedMin_, speedKmh);
        const double speedHigh = std::max(speedMax_, speedKmh);
        if (withinBand(rpmLow, rpmHigh, speedLow, speedHigh, mean.rpm, mean.speedKmh)) {
            ++count_;
            to_ = time;
            rpmSum_ = rpmSum;
            speedSum_ = speedSum;
            rpmMin_ = rpmLow;
            rpmMax_ = rpmHigh;
            speedMin_ = speedLow;
            speedMax_ = speedHigh;
            if (to_ - from_ >= steady_) {
                young_.clear(); // it counts: from now on it is only reported
            } else {
                young_.push_back({time, rpm, speedKmh});
                if (young_.size() > kMostYoungSamples) {
                    // Without its oldest sample the stretch has another start, other sums and
                    // perhaps other extremes; shed() rebuilds them all.
                    young_.pop_front();
                    shed();
                }
            }
            return std::nullopt;
        }
        // to_ is still the last sample that fitted, so the new one does not add to the length of
        // the stretch it left.
        if (to_ - from_ < steady_) {
            young_.push_back({time, rpm, speedKmh});
            shed();
            return std::nullopt;
        }
    }
    // close() must come before start(), which overwrites the stretch to be reported. With no
    // stretch open it returns nothing.
    auto closed = close();
    start(time, rpm, speedKmh);
    return closed;
}

void SteadyRunFinder::start(Time time, double rpm, double speedKmh) {
    count_ = 1;
    from_ = to_ = time;
    rpmSum_ = rpm;
    speedSum_ = speedKmh;
    rpmMin_ = rpmMax_ = rpm;
    speedMin_ = speedMax_ = speedKmh;
    young_.assign(1, {time, rpm, speedKmh});
}

// Needs at least one sample in young_. Each pass recomputes everything from the samples left,
// because a removed minimum or maximum cannot be undone from running values.
void SteadyRunFinder::shed() {
    while (true) {
        // The reference holds until pop_front() at the end of the pass, and the next pass takes it
        // anew.
        const Sample& first = young_.front();
        Extended rpmSum = first.rpm, speedSum = first.speedKmh;
        double rpmLow = first.rpm, rpmHigh = first.rpm;
        double speedLow = first.speedKmh, speedHigh = first.speedKmh;
        {
            FpStep step;
            for (std::size_t i = 1; i < young_.size(); ++i) {
                rpmSum = rpmSum + young_[i].rpm;
                speedSum = speedSum + young_[i].speedKmh;
                rpmLow = std::min(rpmLow, young_[i].rpm);
                rpmHigh = std::max(rpmHigh, young_[i].rpm);
                speedLow = std::min(speedLow, young_[i].speedKmh);
                speedHigh = std::max(speedHigh, young_[i].speedKmh);
            }
            step.store(rpmSum);
            step.store(speedSum);
        }
        const auto count = static_cast<std::int64_t>(young_.size());
        const Means mean = means(rpmSum, speedSum, count);
        // A single sample is accepted without the test, so the loop ends before young_ is empty.
        if (count == 1 ||
            withinBand(rpmLow, rpmHigh, speedLow, speedHigh, mean.rpm, mean.speedKmh)) {
            count_ = count;
            from_ = first.time;
            to_ = young_.back().time;
            rpmSum_ = rpmSum;
            speedSum_ = speedSum;
            rpmMin_ = rpmLow;
            rpmMax_ = rpmHigh;
            speedMin_ = speedLow;
            speedMax_ = speedHigh;
            return;
        }
        young_.pop_front();
    }
}

std::optional<SteadyStretch> SteadyRunFinder::gap() {
    return close();
}

std::optional<SteadyStretch> SteadyRunFinder::current() const {
    // to_ - from_ is the time between first and last sample, so a single sample has length zero.
    if (count_ == 0 || to_ - from_ < steady_) {
        return std::nullopt;
    }
    const Means mean = means(rpmSum_, speedSum_, count_);
    return SteadyStretch{from_, to_, mean.rpm, mean.speedKmh};
}

std::optional<SteadyStretch> SteadyRunFinder::close() {
    // Taken before count_ is reset, since current() reports nothing at 0. The old sums may stay,
    // as start() overwrites them.
    auto stretch = current();
    count_ = 0;
    young_.clear();
    return stretch;
}

} // namespace velkaro::live
