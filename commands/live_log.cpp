// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/live_log.h"

#include "commands/table.h"
#include "platform/numtext.h"

namespace velkaro {

namespace {

// Keeps the updates and steady runs of a live session in memory and derives chart points, run
// inputs and a CSV text from them. add fills both stores and clear empties them, while
// recentPoints and sessionCsv only read. The CSV numbers use "." whatever the locale, but
// measuredRun writes in the caller's format.
const NumberFormat kFileFormat{'.'};

std::string number(double value) {
    return FloatToStr(value, kFileFormat);
}

std::string number(const std::optional<double>& value) {
    return value ? number(*value) : std::string();
}

} // namespace

void LiveLog::add(const live::LiveEvents& events) {
    for (const live::LiveUpdate& update : events.updates) {
        // Dropping the oldest before the append keeps the deque within kMaxSamples. The runs have
        // no such limit.
        if (samples_.size() == kMaxSamples) {
            samples_.pop_front();
        }
        samples_.push_back(update);
        ++updates_;
    }
    runs_.insert(runs_.end(), events.runs.begin(), events.runs.end());
}

void LiveLog::clear() {
    samples_.clear();
    runs_.clear();
    updates_ = 0;
}

std::vector<LivePoint> LiveLog::recentPoints(std::chrono::microseconds span,
                                             std::size_t most) const {
    std::vector<LivePoint> points;
    if (samples_.empty()) {
        return points;
    }
    const live::Time newest = samples_.back().time;
    // Going back from the newest, the cap drops the oldest points, and the first update that is
    // too old ends the search. That relies on updates being added in time order.
    for (auto it = samples_.rbegin(); it != samples_.rend() && points.size() < most; ++it) {
        const auto age = newest - it->time;
        if (age > span) {
            break;
        }
        // An update without slip is passed over and does not use up a place in `most`.
        if (it->slip) {
            points.push_back({it->rpm, it->speedKmh, age});
        }
    }
    return {points.rbegin(), points.rend()};
}

RunInputs measuredRun(const live::SteadyRun& run, const NumberFormat& format) {
    return {FloatToStr(run.rpm, format), FloatToStr(run.speedKmh, format), std::string()};
}

std::string sessionCsv(const LiveLog& log) {
    std::string out = "kind,time,until,engine,rpm,speed_kmh,theoretical_kmh,slip,slip_smoothed\r\n";
    for (const live::LiveUpdate& u : log.samples()) {
        out += "update," + live::isoTime(u.time) + ",," + csvField(u.engine) + "," + number(u.rpm) +
               "," + number(u.speedKmh) + "," + number(u.theoreticalKmh) + "," + number(u.slip) +
               "," + number(u.slipSmoothed) + "\r\n";
    }
    for (const live::SteadyRun& r : log.runs()) {
        // The end time fills `until`, and the two empty fields keep the nine columns of the header
        // in place.
        out += "run," + live::isoTime(r.from) + "," + live::isoTime(r.to) + "," +
               csvField(r.engine) + "," + number(r.rpm) + "," + number(r.speedKmh) + ",," +
               number(r.slip) + ",\r\n";
    }
    return out;
}

} // namespace velkaro
