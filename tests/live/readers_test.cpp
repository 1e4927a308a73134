// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/nmea0183.h"
#include "live/signalk.h"

#include "nmea_sentence.h"

#include <gtest/gtest.h>

namespace velkaro::live {
namespace {

// Checks the readers that turn single lines of Signal K JSON and NMEA 0183 into readings, along
// with the ISO times they carry and the Signal K text sent back. The reader tests pass a line to
// read(), which appends to a list of readings and counts what it refuses in a DropCounts, and both
// are then compared. Readers keep state between lines, namely our vessel's name for Signal K and
// the last time for NMEA, so some tests use one reader for several lines in a set order and others
// a new one for each row.
TEST(IsoTime, ReadsUtcAndOffsetsAndWritesMilliseconds) {
    struct Row {
        const char* why;
        const char* text;
        const char* written; // nullptr: refused
    };
    // An offset is taken off to reach UTC: 15:05:07+02:00 is 13:05:07, and 22:30 at -03:30 is
    // 02:00 on the next day. Digits beyond milliseconds are cut, not rounded. A time without a
    // zone is refused because it could not be placed in UTC.
    const Row rows[] = {
        {"Signal K's own form", "2026-12-15T13:05:07.250Z", "2026-12-15T13:05:07.250Z"},
        {"no fraction", "2026-12-15T13:05:07Z", "2026-12-15T13:05:07.000Z"},
        {"microseconds cut to milliseconds", "2026-12-15T13:05:07.123456Z",
         "2026-12-15T13:05:07.123Z"},
        {"offset east", "2026-12-15T15:05:07+02:00", "2026-12-15T13:05:07.000Z"},
        {"offset west over midnight", "2026-12-14T22:30:00-03:30", "2026-12-15T02:00:00.000Z"},
        {"leap day", "2028-02-29T00:00:00Z", "2028-02-29T00:00:00.000Z"},
        {"no zone", "2026-12-15T13:05:07", nullptr},
        {"no such day", "2026-02-30T00:00:00Z", nullptr},
        {"hour 24", "2026-12-15T24:00:00Z", nullptr},
        {"blank instead of T", "2026-12-15 13:05:07Z", nullptr},
        {"empty fraction", "2026-12-15T13:05:07.Z", nullptr},
        {"trailing text", "2026-12-15T13:05:07Zjunk", nullptr},
        {"empty", "", nullptr},
    };
    for (const Row& row : rows) {
        const auto time = parseIsoTime(row.text);
        if (row.written) {
            // Must stop the test here, since the next line reads the value.
            ASSERT_TRUE(time) << row.why;
            EXPECT_EQ(isoTime(*time), row.written) << row.why;
        } else {
            EXPECT_FALSE(time) << row.why;
        }
    }
}

// One expected reading. The engine is empty for readings that belong to no engine, and the source
// is the name by which readings of one sender are told apart.
struct Expected {
    Quantity quantity;
    double value;
    const char* engine;
    const char* source;
    const char* time; // nullptr: none
};

// Compares in order, so the readings must come out as the line lists them. A wrong count ends this
// helper but not the test that called it, which goes on with its next check.
void expectReadings(const std::vector<Reading>& readings, std::initializer_list<Expected> rows,
                    const std::string& why) {
    ASSERT_EQ(readings.size(), rows.size()) << why;
    std::size_t i = 0;
    for (const Expected& row : rows) {
        const Reading& reading = readings[i++];
        EXPECT_EQ(reading.quantity, row.quantity) << why;
        // Compared exactly, without a tolerance, so an expected value must be the very double that
        // the conversion gives.
        EXPECT_EQ(reading.value, row.value) << why;
        EXPECT_EQ(reading.engine, row.engine) << why;
        EXPECT_EQ(reading.source, row.source) << why;
        EXPECT_EQ(reading.recorded.has_value(), row.time != nullptr) << why;
        // A missing time has already failed above; the second condition keeps it from being read
        // all the same.
        if (row.time && reading.recorded) {
            EXPECT_EQ(isoTime(*reading.recorded), row.time) << why;
        }
    }
}

TEST(SignalKReader, ReadsSpeedAndEveryEngineOfOurVessel) {
    SignalKReader reader;
    DropCounts drops;
    std::vector<Reading> readings;
    reader.read(
        R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:mrn:imo:mmsi:211000001","roles":["master","main"]})",
        readings, drops);
    EXPECT_EQ(reader.self(), "vessels.urn:mrn:imo:mmsi:211000001");
    // The context equals the name from the hello, so this is our vessel. Each update has its own
    // source and time, which its readings must take over. The course is a path the reader does not
    // use, and it must neither give a reading nor count as a drop.
    reader.read(
        R"({"context":"vessels.urn:mrn:imo:mmsi:211000001","updates":[)"
        R"({"$source":"log.GP","timestamp":"2026-12-15T13:05:07.000Z","values":[)"
        R"({"path":"navigation.courseOverGroundTrue","value":1.2},)"
        R"({"path":"navigation.speedOverGround","value":5}]},)"
        R"({"$source":"log.EC","timestamp":"2026-12-15T13:05:07.500Z","values":[)"
        R"({"path":"propulsion.engine_1.revolutions","value":45.5},)"
        R"({"path":"propulsion.port.revolutions","value":50}]},)"
        R"({"source":{"label":"n2k","talker":"II"},"timestamp":"2026-12-15T13:05:08Z","values":[)"
        R"({"path":"propulsion.port.revolutions","value":0}]}]})",
        readings, drops);
    // Speeds go from m/s to km/h, 5 times 3.6 being 18, and revolutions from turns per second to
    // rpm, 45.5 times 60 being 2730. An engine at 0 is still a reading. The last source is an
    // object, and its label and talker are joined as n2k.II.
    expectReadings(readings,
                   {{Quantity::speedKmh, 18, "", "log.GP", "2026-12-15T13:05:07.000Z"},
                    {Quantity::engineRpm, 2730, "engine_1", "log.EC", "2026-12-15T13:05:07.500Z"},
                    {Quantity::engineRpm, 3000, "port", "log.EC", "2026-12-15T13:05:07.500Z"},
                    {Quantity::engineRpm, 0, "port", "n2k.II", "2026-12-15T13:05:08.000Z"}},
                   "three updates");
    EXPECT_EQ(drops.total(), 0u);
}

// JSON members come in any order, and one given twice counts as its last.
TEST(SignalKReader, MembersInAnyOrderTheLastOfTwoCounts) {
    // Each row must come to the same single reading of 18 km/h. A first "updates" that is broken
    // leaves no drop behind when a second one replaces it, so faults may count only once it is
    // clear which member stands. In the last row the nested speed of 1 m/s lies inside another
    // path's value and would show up as a second reading if it were taken.
    const struct {
        const char* why;
        const char* line;
        const char* source;
    } rows[] = {
        {"context, source and timestamp after the values",
         R"({"updates":[{"values":[{"value":5,"path":"navigation.speedOverGround"}],)"
         R"("timestamp":"2026-12-15T10:00:00Z","$source":"a.GP"}],"context":"vessels.self"})",
         "a.GP"},
        {"values given twice",
         R"({"updates":[{"timestamp":"2026-12-15T10:00:00Z","values":[{"path":"x","value":1}],)"
         R"("values":[{"path":"navigation.speedOverGround","value":5,"value":"x","value":5}]}]})",
         ""},
        {"updates given twice, the first broken",
         R"({"updates":[{"values":7}],"updates":[{"timestamp":"2026-12-15T10:00:00Z",)"
         R"("values":[{"path":"navigation.speedOverGround","value":5}]}]})",
         ""},
        {"a source label of the wrong type is no name",
         R"({"updates":[{"source":{"label":5,"talker":"GP"},"timestamp":"2026-12-15T10:00:00Z",)"
         R"("values":[{"path":"navigation.speedOverGround","value":5}]}]})",
         ".GP"},
        {"deep values of other paths passed over",
         R"({"updates":[{"timestamp":"2026-12-15T10:00:00Z","values":[{"path":"a",)"
         R"("value":{"values":[{"path":"navigation.speedOverGround","value":1}]}},)"
         R"({"path":"navigation.speedOverGround","value":5}]}]})",
         ""},
    };
    for (const auto& row : rows) {
        SignalKReader reader;
        DropCounts drops;
        std::vector<Reading> readings;
        reader.read(row.line, readings, drops);
        expectReadings(readings,
                       {{Quantity::speedKmh, 18, "", row.source, "2026-12-15T10:00:00.000Z"}},
                       row.why);
        EXPECT_EQ(drops.total(), 0u) << row.why << ": " << drops.summary();
    }
}

TEST(SignalKReader, VesselsSelfAndTheFirstVesselBeforeAHello) {
    SignalKReader reader;
    DropCounts drops;
    std::vector<Reading> readings;
    // The opening brace is left out, so that each line below can put its own context, or none, in
    // front.
    const char* speed =
        R"("updates":[{"values":[{"path":"navigation.speedOverGround","value":1}]}]})";
    reader.read(std::string(R"({"context":"vessels.self",)") + speed, readings, drops);
    // No hello has come yet, so the first vessel named becomes ours, and from then on urn:b is
    // another vessel.
    reader.read(std::string(R"({"context":"vessels.urn:a",)") + speed, readings, drops);
    reader.read(std::string(R"({"context":"vessels.urn:b",)") + speed, readings, drops);
    reader.read(std::string("{") + speed, readings, drops); // no context: ours
    EXPECT_EQ(readings.size(), 3u);
    EXPECT_EQ(reader.self(), "vessels.urn:a");
    EXPECT_EQ(drops.count(Drop::otherVessel), 1u);
    // An update without a timestamp still gives a reading, just with no recorded time.
    EXPECT_FALSE(readings[0].recorded);
}

// Recordings written on Windows end each line in "\r\n"; the "\r" is no
// part of the delta.
TEST(SignalKReader, ALineEndingInCarriageReturnIsRead) {
    SignalKReader reader;
    DropCounts drops;
    std::vector<Reading> readings;
    // The "\r" stands in an ordinary literal of its own, because a raw string would take it as a
    // backslash and an "r".
    reader.read(R"({"updates":[{"values":[{"path":"navigation.speedOverGround","value":1}]}]})"
                "\r",
                readings, drops);
    EXPECT_EQ(readings.size(), 1u);
    EXPECT_EQ(drops.total(), 0u);
}

TEST(SignalKReader, SubscribesToSpeedFixAndRevolutions) {
    // The list is left open at its end so that the slip path can be added before the closing
    // brackets. The "*" asks for the revolutions of each engine, whatever its name.
    const std::string common =
        R"({"context":"vessels.self","subscribe":[)"
        R"({"path":"navigation.speedOverGround","policy":"instant"},)"
        R"({"path":"navigation.gnss.methodQuality","policy":"instant"},)"
        R"({"path":"navigation.gnss.horizontalDilution","policy":"instant"},)"
        R"({"path":"propulsion.*.revolutions","policy":"instant"})";
    EXPECT_EQ(signalKSubscribe(), common + "]}");
    EXPECT_EQ(signalKSubscribe(true),
              common + R"(,{"path":"propulsion.*.drive.propeller.slip","policy":"instant"}]})");
}

// What a receiver says of its fix, by its $source; a slip value coming back
// is counted, not read.
TEST(SignalKReader, FixQualityHdopAndSlipsComingBack) {
    // Without a context the delta counts as our own vessel's, so a new reader needs no hello.
    const auto delta = [](const std::string& values) {
        return R"({"updates":[{"$source":"gps1","timestamp":"2026-12-15T10:00:00Z","values":[)" +
               values + "]}]}";
    };
    // The method's text becomes a number: 0 for no fix or dead reckoning, 1 for a plain fix, 2 for
    // a differential one and 4 for fixed RTK. Unknown text is dropped as a wrong type and not read
    // as "no fix", and an HDOP of 0 is out of range.
    const struct {
        const char* why;
        std::string line;
        std::optional<Quantity> quantity;
        double value;
        const char* drops;
        std::uint64_t slips;
    } rows[] = {
        {"GNSS fix", delta(R"({"path":"navigation.gnss.methodQuality","value":"GNSS Fix"})"),
         Quantity::fixQuality, 1, "none", 0},
        {"DGNSS", delta(R"({"path":"navigation.gnss.methodQuality","value":"DGNSS fix"})"),
         Quantity::fixQuality, 2, "none", 0},
        {"RTK fixed",
         delta(R"({"path":"navigation.gnss.methodQuality","value":"RTK fixed integer"})"),
         Quantity::fixQuality, 4, "none", 0},
        {"dead reckoning is no fix",
         delta(R"({"path":"navigation.gnss.methodQuality","value":"Estimated (DR) mode"})"),
         Quantity::fixQuality, 0, "none", 0},
        {"an unknown method", delta(R"({"path":"navigation.gnss.methodQuality","value":"Magic"})"),
         std::nullopt, 0, "wrong type 1", 0},
        {"HDOP", delta(R"({"path":"navigation.gnss.horizontalDilution","value":0.9})"),
         Quantity::hdop, 0.9, "none", 0},
        {"HDOP of 0", delta(R"({"path":"navigation.gnss.horizontalDilution","value":0})"),
         std::nullopt, 0, "out of range 1", 0},
        {"HDOP as text", delta(R"({"path":"navigation.gnss.horizontalDilution","value":"1"})"),
         std::nullopt, 0, "wrong type 1", 0},
        {"our slip back", delta(R"({"path":"propulsion.port.drive.propeller.slip","value":0.3})"),
         std::nullopt, 0, "none", 1},
    };
    for (const auto& row : rows) {
        SignalKReader reader;
        std::vector<Reading> readings;
        DropCounts drops;
        reader.read(row.line, readings, drops);
        // A line ends in one of three ways: as a reading, as a drop or as a slip that came back.
        // Each row checks all three, so a value cannot be counted twice or vanish unseen.
        EXPECT_EQ(drops.summary(), row.drops) << row.why;
        EXPECT_EQ(reader.slips(), row.slips) << row.why;
        ASSERT_EQ(readings.size(), row.quantity ? 1u : 0u) << row.why;
        if (row.quantity) {
            EXPECT_EQ(readings[0].quantity, *row.quantity) << row.why;
            EXPECT_EQ(readings[0].value, row.value) << row.why;
            EXPECT_EQ(readings[0].source, "gps1") << row.why;
        }
    }
}

// GGA gives the talker's fix quality and HDOP; RMC's mode its quality.
TEST(Nmea0183Reader, FixQualityFromGgaAndRmc) {
    // GGA's own codes are mapped to the same scale as the Signal K texts: 5, a floating RTK
    // solution, becomes 3, and 6, an estimated position, becomes 0. An empty HDOP or a missing RMC
    // mode leaves out that one reading, whereas a quality that is no digit drops the sentence, its
    // good HDOP of 0.9 included.
    const struct {
        const char* why;
        std::string body;
        std::vector<std::pair<Quantity, double>> readings;
        const char* drops;
    } rows[] = {
        {"GGA GPS fix",
         "GPGGA,130507.00,5430.000,N,01030.000,E,1,08,0.9,10.0,M,40.0,M,,",
         {{Quantity::fixQuality, 1}, {Quantity::hdop, 0.9}},
         "none"},
        {"GGA DGPS",
         "GNGGA,130507.00,5430.000,N,01030.000,E,2,12,0.6,10.0,M,40.0,M,,",
         {{Quantity::fixQuality, 2}, {Quantity::hdop, 0.6}},
         "none"},
        {"GGA RTK float",
         "GPGGA,130507.00,5430.000,N,01030.000,E,5,12,0.6,10.0,M,40.0,M,,",
         {{Quantity::fixQuality, 3}, {Quantity::hdop, 0.6}},
         "none"},
        {"GGA no fix, no HDOP",
         "GPGGA,130507.00,,,,,0,00,,,M,,M,,",
         {{Quantity::fixQuality, 0}},
         "none"},
        {"GGA estimated",
         "GPGGA,130507.00,5430.000,N,01030.000,E,6,04,3.0,10.0,M,40.0,M,,",
         {{Quantity::fixQuality, 0}, {Quantity::hdop, 3.0}},
         "none"},
        {"GGA quality not a digit",
         "GPGGA,130507.00,5430.000,N,01030.000,E,X,08,0.9,10.0,M,40.0,M,,",
         {},
         "malformed sentence 1"},
        {"RMC mode D",
         "GPRMC,130507.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,D",
         {{Quantity::fixQuality, 2}, {Quantity::speedKmh, 18.001440000000002}},
         "none"},
        {"RMC without a mode",
         "GPRMC,130507.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,",
         {{Quantity::speedKmh, 18.001440000000002}},
         "none"},
    };
    for (const auto& row : rows) {
        Nmea0183Reader reader;
        std::vector<Reading> readings;
        DropCounts drops;
        reader.read(nmeaSentence(row.body), readings, drops);
        EXPECT_EQ(drops.summary(), row.drops) << row.why;
        ASSERT_EQ(readings.size(), row.readings.size()) << row.why;
        // The order counts: quality comes before HDOP, and in RMC before the speed.
        for (std::size_t i = 0; i < readings.size(); ++i) {
            EXPECT_EQ(readings[i].quantity, row.readings[i].first) << row.why;
            // 9.72 knots times 1.852 gives 18.001440000000002 as a double, so the expected value
            // is written with its last digits.
            EXPECT_EQ(readings[i].value, row.readings[i].second) << row.why;
        }
    }
}

TEST(SignalKSlipDelta, TheSmoothedSlipAsARatioOrNull) {
    // The percentage is divided by 100: 54.55 becomes 0.5455 and -3.2 becomes -0.032. The value is
    // compared as text, so a rounding tail such as 0.54550000000000001 would fail. A missing slip
    // is sent as null and not left out or sent as 0.
    const struct {
        const char* why;
        const char* engine;
        std::optional<double> percent;
        // Holds the quotes too, so that the escaping of an engine name such as a"b can be seen.
        const char* path; // as JSON
        const char* value;
    } rows[] = {
        {"a plain ratio", "port", 37.5, R"("propulsion.port.drive.propeller.slip")", "0.375"},
        {"two decimals of percent, four of ratio", "engine_1", 54.55,
         R"("propulsion.engine_1.drive.propeller.slip")", "0.5455"},
        {"faster than in theory", "1", -3.2, R"("propulsion.1.drive.propeller.slip")", "-0.032"},
        {"no slip", "1", std::nullopt, R"("propulsion.1.drive.propeller.slip")", "null"},
        {"an id that needs escaping", "a\"b", 10.0, R"("propulsion.a\"b.drive.propeller.slip")",
         "0.1"},
    };
    // A quarter of a second is given as .25 and must be written with three digits, as .250.
    const Time time = *parseIsoTime("2026-12-15T10:00:00.25Z");
    for (const auto& row : rows) {
        EXPECT_EQ(signalKSlipDelta(row.engine, time, row.percent),
                  std::string(R"({"context":"vessels.self","updates":[{"timestamp":)"
                              R"("2026-12-15T10:00:00.250Z","values":[{"path":)") +
                      row.path + R"(,"value":)" + row.value + "}]}]}")
            << row.why;
    }
}

TEST(Nmea0183Reader, ReadsRmcVtgRpmAndZda) {
    struct Row {
        const char* why;
        std::string line;
        std::vector<Expected> expected;
    };
    // One reader serves all rows, because the time of one sentence applies to those after it. The
    // rows therefore depend on their order, and moving or adding one can change the times expected
    // further down.
    Nmea0183Reader reader;
    DropCounts drops;
    // The first VTG has no time to take. The RMC then sets 13:05:07, which both later VTGs use,
    // and the ZDA moves it to 13:05:09.5 for the RPM rows while giving no reading itself. In the
    // VTG rows the two speeds differ on purpose of the check: 10.0 knots would be 18.52 km/h, so
    // 18.6 shows that the km/h field is taken when it is filled.
    const std::vector<Row> rows = {
        {"VTG before any time",
         nmeaSentence("GPVTG,45.0,T,,M,10.0,N,18.6,K,A"),
         {{Quantity::speedKmh, 18.6, "", "nmea0183.GP", nullptr}}},
        {"RMC knots, with time and date; mode A is a GNSS fix",
         nmeaSentence("GPRMC,130507.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,A"),
         {{Quantity::fixQuality, 1, "", "nmea0183.GP", "2026-12-15T13:05:07.000Z"},
          {Quantity::speedKmh, 18.001440000000002, "", "nmea0183.GP", "2026-12-15T13:05:07.000Z"}}},
        {"VTG km/h takes the RMC's time",
         nmeaSentence("GPVTG,45.0,T,,M,10.0,N,18.6,K,A"),
         {{Quantity::speedKmh, 18.6, "", "nmea0183.GP", "2026-12-15T13:05:07.000Z"}}},
        {"VTG without km/h: knots",
         nmeaSentence("IIVTG,,T,,M,10.0,N,,K"),
         {{Quantity::speedKmh, 18.52, "", "nmea0183.II", "2026-12-15T13:05:07.000Z"}}},
        {"ZDA sets the time", nmeaSentence("GPZDA,130509.50,15,12,2026,00,00"), {}},
        {"RPM of engine 2, any talker",
         nmeaSentence("ERRPM,E,2,4500.5,12.0,A"),
         {{Quantity::engineRpm, 4500.5, "2", "nmea0183.ER", "2026-12-15T13:05:09.500Z"}}},
        {"lower-case checksum digits",
         "$ERRPM,E,1,802,,A*7b",
         {{Quantity::engineRpm, 802, "1", "nmea0183.ER", "2026-12-15T13:05:09.500Z"}}},
        {"CR LF kept on the line",
         nmeaSentence("ERRPM,E,1,0,,A") + "\r\n",
         {{Quantity::engineRpm, 0, "1", "nmea0183.ER", "2026-12-15T13:05:09.500Z"}}},
    };
    for (const Row& row : rows) {
        // New for each row, since the reader appends; the reader and the drops carry on.
        std::vector<Reading> readings;
        reader.read(row.line, readings, drops);
        ASSERT_EQ(readings.size(), row.expected.size()) << row.why;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            const Expected& e = row.expected[i];
            EXPECT_EQ(readings[i].quantity, e.quantity) << row.why;
            EXPECT_EQ(readings[i].value, e.value) << row.why;
            EXPECT_EQ(readings[i].engine, e.engine) << row.why;
            EXPECT_EQ(readings[i].source, e.source) << row.why;
            // Holds for the RMC readings as well, although their time comes from the same
            // sentence.
            EXPECT_EQ(readings[i].ownTimestamp, false) << row.why;
            ASSERT_EQ(readings[i].recorded.has_value(), e.time != nullptr) << row.why;
            if (e.time) {
                EXPECT_EQ(isoTime(*readings[i].recorded), e.time) << row.why;
            }
        }
    }
    // Counted over the whole run, so this also shows that the ZDA, which gives no readings, was
    // accepted and not dropped.
    EXPECT_EQ(drops.total(), 0u) << drops.summary();
}

} // namespace
} // namespace velkaro::live
