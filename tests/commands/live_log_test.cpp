// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/live_log.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

using namespace std::chrono_literals;

// Feeds a LiveLog hand-made updates and runs and checks the CSV text and the recent points it
// gives back; the last test turns a steady run into input texts without a log. Times are whole
// seconds after one fixed start, so the expected time texts and ages are exact.
live::Time at(std::chrono::seconds offset) {
    return *live::parseIsoTime("2026-12-15T10:00:00Z") + offset;
}

live::LiveUpdate update(std::chrono::seconds offset, std::optional<double> slip) {
    return {at(offset), "1", 4000, 40.0032, 64.008, slip, slip, {}};
}

TEST(LiveLog, SessionCsvHasEachUpdateThenEachRun) {
    LiveLog log;
    // The README's worked example (21.6 kn at 4000 rpm, 21 in, gear 2: 37.5 %),
    // a standstill without slip, and a run from an engine named with a comma.
    live::LiveEvents events;
    // The second update carries neither slip value, so its row must end in two empty cells instead
    // of zeros.
    events.updates = {update(0s, 37.5), {at(1s), "1", 650, 0, 10.4013, {}, {}, {}}};
    // A run fills the until column but leaves theoretical_kmh and slip_smoothed empty, and the
    // comma in its engine name forces quotes around that cell.
    events.runs = {{at(25s), at(55s), "port,aft", 1998.5, 25, 21.83}};
    log.add(events);
    EXPECT_EQ(sessionCsv(log),
              "kind,time,until,engine,rpm,speed_kmh,theoretical_kmh,slip,slip_smoothed\r\n"
              "update,2026-12-15T10:00:00.000Z,,1,4000,40.0032,64.008,37.5,37.5\r\n"
              "update,2026-12-15T10:00:01.000Z,,1,650,0,10.4013,,\r\n"
              "run,2026-12-15T10:00:25.000Z,2026-12-15T10:00:55.000Z,\"port,aft\",1998.5,25,,"
              "21.83,\r\n");
}

TEST(LiveLog, RecentPointsAreThoseWithASlipInTheSpan) {
    LiveLog log;
    live::LiveEvents events;
    // Ages count back from the newest update, at 9 s: the others with a slip are 9 s and 7 s old,
    // so a 5 s span keeps one point and a 10 s span three. The update at 1 s has no slip and is
    // dropped.
    events.updates = {update(0s, 10), update(1s, {}), update(2s, 12), update(9s, 11)};
    log.add(events);
    const auto span5 = log.recentPoints(5s, 100);
    ASSERT_EQ(span5.size(), 1u);
    EXPECT_EQ(span5[0].age, 0s);
    const auto span10 = log.recentPoints(10s, 100);
    ASSERT_EQ(span10.size(), 3u);
    EXPECT_EQ(span10[0].age, 9s);
    EXPECT_EQ(span10[1].age, 7s);
    // The count limit drops the oldest points first, leaving the ages 7 s and 0 s.
    const auto two = log.recentPoints(10s, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].age, 7s);
}

TEST(LiveLog, SteadyRunBecomesAOneWayMeasuredRun) {
    const live::SteadyRun run{at(0s), at(30s), "1", 3500.25, 44.5, 20.56};
    // A steady run has one speed, so the way back stays an empty text, which measureRun takes as a
    // one-way run.
    const RunInputs taken = measuredRun(run, NumberFormat{','});
    EXPECT_EQ(taken.engineRpm, "3500,25");
    EXPECT_EQ(taken.gpsOut, "44,5");
    EXPECT_EQ(taken.gpsBack, "");
}

} // namespace
} // namespace velkaro
