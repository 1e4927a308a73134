// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/session.h"

#include "boat_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkaro::live {
namespace {

using std::chrono::milliseconds;

Time ms(std::int64_t t) {
    return Time(milliseconds(t));
}

Reading speed(double kmh, const char* source = "gps") {
    return {Quantity::speedKmh, kmh, "", source, std::nullopt, false};
}

Reading rpm(double value, const char* engine = "1", const char* source = "engine") {
    return {Quantity::engineRpm, value, engine, source, std::nullopt, false};
}

// The worked examples of the slip command: pitch 21, gear 2, 5500 rpm has a
// theoretical speed of 88.011 km/h (92.211 with cup); 40 km/h is 54.55 %
// slip (56.62 % with cup), 90 km/h is -2.26 %.
TEST(LiveSession, EachUpdateHasTheSlipCommandsSlip) {
    struct Row {
        const char* why;
        bool cupped;
        double kmh;
        double theoretical, slip;
    };
    const Row rows[] = {
        {"no cup", false, 40, 88.011, 54.55},
        {"cup", true, 40, 92.211, 56.62},
        {"faster than the theory", false, 90, 88.011, -2.26},
        {"1 km/h still counts", false, 1, 88.011, 98.86},
    };
    for (const Row& row : rows) {
        LiveSession session(boat(21, 2, row.cupped));
        LiveEvents events;
        session.add(speed(row.kmh), ms(0), events);
        EXPECT_TRUE(events.updates.empty()) << row.why << ": no rpm yet";
        session.add(rpm(5500), ms(500), events);
        ASSERT_EQ(events.updates.size(), 1u) << row.why;
        const LiveUpdate& update = events.updates[0];
        EXPECT_EQ(update.time, ms(500)) << row.why;
        EXPECT_EQ(update.engine, "1") << row.why;
        EXPECT_EQ(update.rpm, 5500) << row.why;
        EXPECT_EQ(update.speedKmh, row.kmh) << row.why;
        EXPECT_EQ(update.theoreticalKmh, row.theoretical) << row.why;
        EXPECT_EQ(update.slip, row.slip) << row.why;
        EXPECT_EQ(update.slipSmoothed, row.slip) << row.why;
    }
}

// Never a stale or infinite slip: the defaults of the speed command (1000
// rpm for an empty field) do not apply either.
TEST(LiveSession, NoSlipWhenStaleStoppedOrSlow) {
    struct Row {
        const char* why;
        double rpm;
        std::int64_t rpmAt;
        double kmh;
        std::int64_t speedAt;
        bool slip;
    };
    const Row rows[] = {
        {"rpm exactly 2 s old", 5500, 0, 40, 2000, true},
        {"rpm 2.001 s old", 5500, 0, 40, 2001, false},
        {"speed 2.001 s old", 5500, 2001, 40, 0, false},
        {"engine stopped", 0, 0, 40, 0, false},
        {"under 1 km/h", 5500, 0, 0.99, 0, false},
    };
    for (const Row& row : rows) {
        LiveSession session(boat(21, 2));
        LiveEvents events;
        const bool rpmFirst = row.rpmAt <= row.speedAt;
        if (rpmFirst) {
            session.add(rpm(row.rpm), ms(row.rpmAt), events);
            session.add(speed(row.kmh), ms(row.speedAt), events);
        } else {
            session.add(speed(row.kmh), ms(row.speedAt), events);
            session.add(rpm(row.rpm), ms(row.rpmAt), events);
        }
        ASSERT_EQ(events.updates.size(), 1u) << row.why;
        EXPECT_EQ(events.updates[0].slip.has_value(), row.slip) << row.why;
        EXPECT_EQ(events.updates[0].slipSmoothed.has_value(), row.slip) << row.why;
    }
}

TEST(LiveSession, FirstEngineAndSourceUnlessChosen) {
    LiveSession first(boat(21, 2));
    LiveSettings settings = boat(21, 2);
    settings.engine = "port";
    settings.sources = {"gps2"};
    LiveSession chosen(settings);
    for (LiveSession* session : {&first, &chosen}) {
        LiveEvents events;
        session->add(speed(40, "gps1"), ms(0), events);
        session->add(rpm(5500, "starboard"), ms(0), events);
        session->add(rpm(3000, "port"), ms(0), events);
        session->add(speed(45, "gps2"), ms(0), events);
        session->add(speed(41, "gps1"), ms(0), events);
    }
    LiveEvents events;
    first.add(rpm(5500, "starboard"), ms(1), events);
    EXPECT_EQ(events.updates.back().speedKmh, 41);
    chosen.add(rpm(3000, "port"), ms(1), events);
    EXPECT_EQ(events.updates.back().speedKmh, 45);
    EXPECT_EQ(events.updates.back().engine, "port");
    EXPECT_EQ(first.engines(), (std::vector<std::string>{"starboard", "port"}));
    ASSERT_EQ(first.sources().size(), 3u); // the other engine's are not looked at
    EXPECT_EQ(first.sources()[0].source, "gps1");
    EXPECT_TRUE(first.sources()[0].used);
    EXPECT_EQ(chosen.sources()[0].source, "gps1");
    EXPECT_FALSE(chosen.sources()[0].used);
}

// Two GPS receivers: the one in use is kept while it is fresh; when it has
// been quiet for over 2 s the other takes over, with a note, and the slip
// goes on from it.
TEST(LiveSession, AQuietSpeedSourceGivesWayToAFreshOne) {
    LiveSession session(boat(21, 2));
    LiveEvents events;
    session.add(speed(40, "gps1"), ms(0), events);
    session.add(rpm(5500), ms(0), events);
    session.add(speed(42, "gps2"), ms(500), events); // gps1 is fresh: passed over
    session.add(rpm(5500), ms(1000), events);
    ASSERT_EQ(events.updates.size(), 2u);
    EXPECT_EQ(events.updates[1].speedKmh, 40);
    EXPECT_EQ(events.updates[1].speedSource, "gps1");
    EXPECT_TRUE(events.notes.empty());
    session.add(speed(42, "gps2"), ms(2000), events); // gps1 quiet for 2 s: not yet
    EXPECT_EQ(events.updates.size(), 2u);
    session.add(speed(42, "gps2"), ms(2001), events);
    ASSERT_EQ(events.updates.size(), 3u);
    EXPECT_EQ(events.updates[2].speedSource, "gps2");
    EXPECT_EQ(events.updates[2].slip, 52.28); // (88.011 - 42) / 88.011
    EXPECT_EQ(events.notes,
              (std::vector<std::string>{"speed source gps1 quiet for over 2 s; now gps2"}));
    session.add(speed(40, "gps1"), ms(2500), events); // back, but gps2 is fresh
    session.add(rpm(5500), ms(2600), events);
    EXPECT_EQ(events.updates.back().speedSource, "gps2");
    EXPECT_TRUE(session.sources()[2].used); // gps1, the rpm, gps2
    EXPECT_FALSE(session.sources()[0].used);
}

// A receiver reading 6 % high beside the one in use is named after 10 s
// of it, once; 4 % is within what two receivers may differ by.
TEST(LiveSession, ASourceOffTheOneInUseIsNamed) {
    LiveSession session(boat(21, 2));
    LiveEvents events;
    for (int second = 0; second <= 10; ++second) {
        session.add(speed(40, "gps1"), ms(second * 1000), events);
        session.add(speed(second < 5 ? 41.6 : 42.4, "gps2"), ms(second * 1000 + 100), events);
    }
    EXPECT_TRUE(events.notes.empty()) << "6 % off for 5.9 s only";
    for (int second = 11; second <= 20; ++second) {
        session.add(speed(40, "gps1"), ms(second * 1000), events);
        session.add(speed(42.4, "gps2"), ms(second * 1000 + 100), events);
    }
    EXPECT_EQ(events.notes,
              (std::vector<std::string>{"speed source gps2 over 5 % off gps1 (in use) for 10 s"}));
}

// --source is strict: the named source's values only, even before its
// first value and after it fell silent. A value no named source gives (the
// rpm here) comes from any source, once every named one has been heard.
TEST(LiveSession, ANamedSourceIsTheOnlyOne) {
    LiveSettings settings = boat(21, 2);
    settings.sources = {"gps2"};
    LiveSession session(settings);
    LiveEvents events;
    session.add(speed(40, "gps1"), ms(0), events);
    session.add(rpm(5500), ms(0), events);
    EXPECT_TRUE(events.updates.empty()) << "gps2 not heard yet: nothing is used";
    session.add(speed(42, "gps2"), ms(100), events);
    session.add(rpm(5500), ms(200), events);
    ASSERT_EQ(events.updates.size(), 1u);
    EXPECT_EQ(events.updates[0].speedSource, "gps2");
    session.add(speed(40, "gps1"), ms(5000), events); // gps2 silent: still not used
    session.add(rpm(5500), ms(5100), events);
    ASSERT_EQ(events.updates.size(), 2u);
    EXPECT_EQ(events.updates[1].speedKmh, 42);
    EXPECT_FALSE(events.updates[1].slip) << "gps2's speed is stale";
    EXPECT_TRUE(events.notes.empty());
}

// Of two fresh receivers the data decides: fix quality, then HDOP, then
// rate. Each row runs two receivers at their own rates for 5 s, with what
// each says of its fix, beside an engine at 10/s.
TEST(LiveSession, TheDataChoosesTheSpeedSource) {
    struct Gps {
        const char* source;
        std::int64_t everyMs;
        std::optional<FixQuality> quality; // said at 0 s and then each second
        std::optional<double> hdop;
        std::int64_t saysFixUntilMs = 5000;
    };
    struct Row {
        const char* why;
        Gps first, second; // the first speaks first, at 0 s
        std::vector<std::string> named;
        const char* usedAtEnd;
        std::vector<std::string> notes;
    };
    const auto gnss = FixQuality::gnss, dgnss = FixQuality::differential;
    const Row rows[] = {
        {"a better fix wins though it is slower",
         {"gps1", 100, gnss, 0.9},
         {"gps2", 1000, dgnss, 1.4},
         {},
         "gps2",
         {"speed source gps2 has a better fix (differential against GNSS) than gps1; now gps2"}},
        {"a worse fix never takes over, however fast",
         {"gps1", 1000, dgnss, {}},
         {"gps2", 100, gnss, {}},
         {},
         "gps1",
         {}},
        {"RTK fixed over RTK float",
         {"gps1", 200, FixQuality::rtkFloat, {}},
         {"gps2", 200, FixQuality::rtkFixed, {}},
         {},
         "gps2",
         {"speed source gps2 has a better fix (RTK fixed against RTK float) than gps1; now gps2"}},
        {"no fix at all loses to one without word of its fix",
         {"gps1", 200, FixQuality::none, {}},
         {"gps2", 200, {}, {}},
         {},
         "gps1",
         {}},
        {"same fix: HDOP under 4/5 of the other's",
         {"gps1", 200, gnss, 1.0},
         {"gps2", 200, gnss, 0.7},
         {},
         "gps2",
         {"speed source gps2 has a lower HDOP (0.7 against 1.0) than gps1; now gps2"}},
        {"HDOP 0.8 of 1.0 is no telling difference",
         {"gps1", 200, gnss, 1.0},
         {"gps2", 200, gnss, 0.8},
         {},
         "gps1",
         {}},
        {"HDOP alike: the faster one",
         {"gps1", 500, gnss, 1.0},
         {"gps2", 100, gnss, 0.9},
         {},
         "gps2",
         {"speed source gps2 updates more often (10.0/s against 2.0/s) than gps1; now gps2"}},
        {"a clearly worse HDOP is not outrun",
         {"gps1", 500, gnss, 0.8},
         {"gps2", 100, gnss, 1.5},
         {},
         "gps1",
         {}},
        {"nothing said of either fix: the faster one (2 Hz first, 10 Hz 50 ms later)",
         {"gps1", 500, {}, {}},
         {"gps2", 100, {}, {}},
         {},
         "gps2",
         {"speed source gps2 updates more often (10.0/s against 2.0/s) than gps1; now gps2"}},
        {"under 1.5 times as fast: the first stays",
         {"gps1", 125, {}, {}},
         {"gps2", 100, {}, {}},
         {},
         "gps1",
         {}},
        {"a fix said over 10 s ago no longer counts: then the rate decides",
         {"gps1", 500, dgnss, {}, 0},
         {"gps2", 100, gnss, {}},
         {},
         "gps2",
         {"speed source gps2 updates more often (10.0/s against 2.0/s) than gps1; now gps2"}},
        {"with --source the named one stays, whatever the others say",
         {"gps1", 1000, gnss, 2.0},
         {"gps2", 100, dgnss, 0.6},
         {"gps1"},
         "gps1",
         {}},
    };
    for (const Row& row : rows) {
        LiveSettings settings = boat(21, 2);
        settings.sources = row.named;
        // The fix data of a row that says it for 0 s is said at 0 s only;
        // the run then goes on long enough for it to be over 10 s old.
        const std::int64_t endMs =
            row.first.saysFixUntilMs == 0 || row.second.saysFixUntilMs == 0 ? 15000 : 5000;
        struct Step {
            std::int64_t at;
            int order; // at the same time: fixes, then the first, then the second GPS
            Reading reading;
        };
        std::vector<Step> steps;
        const Gps* both[] = {&row.first, &row.second};
        for (int i = 0; i < 2; ++i) {
            const Gps& gps = *both[i];
            const std::int64_t offset = i == 0 ? 0 : 50;
            for (std::int64_t at = offset; at <= endMs; at += gps.everyMs) {
                steps.push_back({at, 1 + i, speed(40 + i, gps.source)});
            }
            for (std::int64_t at = 0; at <= gps.saysFixUntilMs; at += 1000) {
                if (gps.quality) {
                    steps.push_back({at,
                                     0,
                                     {Quantity::fixQuality, static_cast<double>(*gps.quality), "",
                                      gps.source, std::nullopt, false}});
                }
                if (gps.hdop) {
                    steps.push_back(
                        {at, 0, {Quantity::hdop, *gps.hdop, "", gps.source, std::nullopt, false}});
                }
            }
        }
        for (std::int64_t at = 0; at <= endMs; at += 100) {
            steps.push_back({at, 3, rpm(5500)});
        }
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        LiveSession session(settings);
        LiveEvents events;
        for (const Step& step : steps) {
            session.add(step.reading, ms(step.at), events);
        }
        ASSERT_FALSE(events.updates.empty()) << row.why;
        EXPECT_EQ(events.updates.back().speedSource, row.usedAtEnd) << row.why;
        EXPECT_EQ(events.notes, row.notes) << row.why;
    }
}

TEST(LiveSession, SteadyRunWithTheSlipOfTheMeans) {
    // Each second an rpm, then a speed 1 ms later: 4000 rpm and 50 km/h for
    // 5 s, then 4040 rpm and 50.5 km/h. One run of 22 updates, means
    // 88480 / 22 rpm and 1105.5 / 22 km/h.
    LiveSession session(boat(21, 2));
    LiveEvents events;
    session.add(speed(50), ms(0), events);
    for (int s = 0; s <= 10; ++s) {
        session.add(rpm(s < 5 ? 4000 : 4040), ms(s * 1000), events);
        session.add(speed(s < 5 ? 50 : 50.5), ms(s * 1000 + 1), events);
    }
    EXPECT_EQ(events.updates.size(), 22u);
    EXPECT_TRUE(events.runs.empty());
    session.add(rpm(0), ms(11000), events); // the engine stops: the run ends
    ASSERT_EQ(events.runs.size(), 1u);
    const SteadyRun& run = events.runs[0];
    EXPECT_EQ(run.from, ms(0));
    EXPECT_EQ(run.to, ms(10001));
    EXPECT_EQ(run.engine, "1");
    EXPECT_EQ(run.rpm, 4021.818181818182);
    EXPECT_EQ(run.speedKmh, 50.25);
    EXPECT_EQ(run.slip, 21.92);
    LiveEvents end;
    session.finish(end);
    EXPECT_TRUE(end.runs.empty()) << "reported once";
}

TEST(LiveStream, RecordingsGoByTheirOwnTime) {
    LiveStream stream(LiveFormat::nmea0183, LiveClock::recorded, boat(21, 2));
    LiveEvents events;
    const Time arrival = ms(123456789);
    stream.line("$GPZDA,100000.00,15,12,2026,00,00*66", arrival, events);
    stream.line("$ERRPM,E,1,5500,,A*41", arrival, events);
    stream.line("$GPVTG,,T,,M,,N,40,K,A*27", arrival, events);
    stream.line("$GPZDA,095959.00,15,12,2026,00,00*6E", arrival, events);
    stream.line("$ERRPM,E,1,5500,,A*41", arrival, events);
    ASSERT_EQ(events.updates.size(), 1u);
    EXPECT_EQ(isoTime(events.updates[0].time), "2026-12-15T10:00:00.000Z");
    EXPECT_EQ(events.updates[0].slip, 54.55);
    EXPECT_EQ(stream.drops().summary(), "time went back 1");
}

TEST(LiveStream, AValueSentAgainAfterAReconnectIsPassedOver) {
    LiveStream stream(LiveFormat::signalK, LiveClock::arrival, boat(21, 2));
    LiveEvents events;
    const std::string rpmDelta =
        R"({"updates":[{"$source":"e","timestamp":"2026-12-15T10:00:00Z","values":[)"
        R"({"path":"propulsion.port.revolutions","value":75}]}]})";
    const std::string speedDelta =
        R"({"updates":[{"$source":"g","timestamp":"2026-12-15T10:00:00Z","values":[)"
        R"({"path":"navigation.speedOverGround","value":10}]}]})";
    stream.line(rpmDelta, ms(0), events);
    stream.line(speedDelta, ms(100), events);
    stream.line(rpmDelta, ms(5000), events); // the server's resend on subscribe
    stream.line(speedDelta, ms(5000), events);
    EXPECT_EQ(events.updates.size(), 1u);
    EXPECT_EQ(stream.repeats(), 2u);
}

// A delta of one value with its own timestamp, `sent` ms after
// 2026-12-15T10:00:00Z.
std::string stamped(const char* path, double value, const char* source, std::int64_t sent) {
    const std::int64_t base = 1797328800000; // 2026-12-15T10:00:00Z in ms
    return R"({"updates":[{"$source":")" + std::string(source) + R"(","timestamp":")" +
           isoTime(ms(base + sent)) + R"(","values":[{"path":")" + path + R"(","value":)" +
           std::to_string(value) + "}]}]}";
}

// Late is judged against the smallest delay seen, per source: an offset
// clock is no backlog, the values a frozen server sends at once are.
TEST(LiveStream, ALateValueIsCountedAndNeverShownAsCurrent) {
    const std::int64_t base = 1797328800000;
    const std::int64_t offset = 3600 * 1000; // our clock an hour ahead of the server's
    struct Step {
        const char* why;
        const char* path;
        const char* source;
        std::int64_t sent, arrived; // ms after 10:00 by the server's clock, ours
        bool late;
    };
    const Step steps[] = {
        {"first speed: the delay so far", "navigation.speedOverGround", "g", 0, 300, false},
        {"first rpm", "propulsion.port.revolutions", "e", 0, 350, false},
        {"a smaller delay", "navigation.speedOverGround", "g", 1000, 1200, false},
        {"2 s over the usual: still current", "navigation.speedOverGround", "g", 2000, 4200, false},
        {"a backlog after a freeze", "navigation.speedOverGround", "g", 3000, 15000, true},
        {"rpm of the backlog", "propulsion.port.revolutions", "e", 3000, 15010, true},
        {"fresh again", "navigation.speedOverGround", "g", 15000, 15300, false},
        {"a second clock on the same source (a GPS time days off)", "navigation.speedOverGround",
         "g", -172800000, 15400, false},
        {"that clock's values run on", "navigation.speedOverGround", "g", -172799000, 16350, false},
        {"the first clock goes on", "navigation.speedOverGround", "g", 16300, 16500, false},
        {"and still tells a backlog", "navigation.speedOverGround", "g", 5000, 16600, true},
    };
    LiveStream stream(LiveFormat::signalK, LiveClock::arrival, boat(21, 2));
    LiveEvents events;
    std::uint64_t late = 0;
    for (const Step& step : steps) {
        stream.line(stamped(step.path, 10, step.source, step.sent),
                    ms(base + offset + step.arrived), events);
        late += step.late;
        EXPECT_EQ(stream.late(), late) << step.why;
    }
    // Every update shown has values that came in time: the speed and rpm
    // held from before the backlog are stale by then, so no slip.
    for (const LiveUpdate& update : events.updates) {
        if (update.time >= ms(base + offset + 15000) && update.time < ms(base + offset + 15400)) {
            EXPECT_FALSE(update.slip) << isoTime(update.time);
        }
    }
}

// A source that makes up an engine id for every value: 16 engines are
// tracked, the rest counted; what is kept stays that small however long it
// goes on. Counts only: no clock in a test.
TEST(LiveStream, SixteenEnginesAndSourcesAreTrackedTheRestCounted) {
    LiveStream stream(LiveFormat::signalK, LiveClock::arrival, boat(21, 2));
    LiveEvents events;
    const std::int64_t base = 1797328800000;
    stream.line(stamped("navigation.speedOverGround", 10, "gps", 0), ms(base), events);
    for (int engine = 0; engine < 100000; ++engine) {
        const std::string path = "propulsion.e" + std::to_string(engine) + ".revolutions";
        stream.line(stamped(path.c_str(), 75, "engines", engine), ms(base + engine), events);
    }
    for (int source = 0; source < 20; ++source) {
        const std::string name = "gps" + std::to_string(source);
        stream.line(stamped("navigation.speedOverGround", 10, name.c_str(), 100000 + source),
                    ms(base + 100000 + source), events);
    }
    const LiveSession& session = stream.session();
    EXPECT_EQ(session.engines().size(), 16u);
    EXPECT_EQ(session.engines().front(), "e0");
    EXPECT_EQ(session.engines().back(), "e15");
    // "gps" and "engines", then 14 of the 20 other GPS sources.
    EXPECT_EQ(stream.drops().count(Drop::overLimit), 100000u - 16 + 20 - 14);
    // Sources of the engine in use only: the GPS, e0's, 14 more GPS.
    EXPECT_EQ(session.sources().size(), 2u + 14);
    EXPECT_EQ(stream.drops().total(), stream.drops().count(Drop::overLimit));
    // The first engine's updates went on: one per value of it.
    EXPECT_GE(events.updates.size(), 1u);
}

} // namespace
} // namespace velkaro::live
