// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/runs.h"
#include "live/session.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What a live session has brought so far, kept for the "Live" tab, its chart
// points, "Runs übernehmen" and "Sitzung speichern…". No Qt here.
namespace velkaro {

// A point of the chart: engine speed and GPS speed in km/h, and how long
// before the latest update it was taken, by the session's own clock.
struct LivePoint {
    double rpm = 0;
    double speedKmh = 0;
    std::chrono::microseconds age{};
};

class LiveLog {
  public:
    // About a day at ten updates a second; beyond it the oldest updates go,
    // so a session left running does not fill the memory.
    static constexpr std::size_t kMaxSamples = 1'000'000;

    void add(const live::LiveEvents& events);
    void clear();

    const std::deque<live::LiveUpdate>& samples() const { return samples_; }
    const std::vector<live::SteadyRun>& runs() const { return runs_; }
    const live::LiveUpdate* latest() const { return samples_.empty() ? nullptr : &samples_.back(); }
    std::uint64_t updates() const { return updates_; } // those let go included

    // The updates with a slip of the last `span` before the latest one, at
    // most `most` of them, the oldest first.
    //   updates at 0 s, 1 s (no slip), 2 s, 9 s; span 5 s -> {9 s: age 0}
    //   span 10 s -> {0 s: age 9 s, 2 s: age 7 s, 9 s: age 0}
    std::vector<LivePoint> recentPoints(std::chrono::microseconds span, std::size_t most) const;

  private:
    std::deque<live::LiveUpdate> samples_;
    std::vector<live::SteadyRun> runs_;
    std::uint64_t updates_ = 0;
};

// A steady run as a one-way measured run: its mean engine speed and mean
// GPS speed in the locale's texts, no way back.
//   {rpm 3500.25, speed 44.5} (separator ',') -> {"3500,25", "44,5", ""}
RunInputs measuredRun(const live::SteadyRun& run, const NumberFormat& format);

// The session as CSV (RFC 4180, CRLF, "." decimals as velkaro-cli live
// --format json has them): a header line, each update, then each steady run
// with its span. A slip that is absent stays empty.
//   kind,time,until,engine,rpm,speed_kmh,theoretical_kmh,slip,slip_smoothed
//   update,2026-12-15T10:00:00.000Z,,1,4000,40.0032,64.008,37.5,37.5
//   run,2026-12-15T10:00:25.000Z,2026-12-15T10:00:54.000Z,1,2000.5,25,,12.34,
std::string sessionCsv(const LiveLog& log);

} // namespace velkaro
