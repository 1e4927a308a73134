// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/session.h"

#include "boat_settings.h"
#include "nmea_sentence.h"

#include <gtest/gtest.h>

namespace velkaro::live {
namespace {

// Feeds lines a live source should not send into a LiveStream and checks that the stream counts
// them and carries on. The table names one expected Drop kind for each row, and the test runs each
// row on a stream of its own: a priming line, the hostile line, then a good speed and a good
// engine speed that must still give an update. The Signal K rows are built by delta() and sog(),
// and the NMEA rows mostly by nmeaSentence(), which supplies a matching checksum so that the fault
// lies in the fields. A second test mixes faults on one stream and checks the printed summary.
struct Hostile {
    const char* why;
    LiveFormat format;
    std::string line;
    Drop counted;
};

// The values are pasted between the brackets as raw JSON, so the caller passes finished objects
// without the outer "[" and "]". The fixed timestamp matters because the streams here run on
// recorded time, and it is the same for speed and revolutions so that the two belong together.
std::string delta(const std::string& values) {
    return R"({"context":"vessels.self","updates":[{"$source":"t.GP",)"
           R"("timestamp":"2026-12-15T10:00:00Z","values":[)" +
           values + "]}]}";
}

// The value goes in as JSON text, not as a C++ value. sog("5") sends the number 5, while a JSON
// string must bring its own quotes, as in sog(R"("5")"). This is what lets rows send NaN or 1e999,
// which no number formatter would write.
std::string sog(const std::string& value) {
    return delta(R"({"path":"navigation.speedOverGround","value":)" + value + "}");
}

// The expected kind also fixes which check wins when a line breaks several rules. A line of blanks
// one byte over kMaxLineBytes is no JSON either, but must count as lineTooLong, and 1e999 must
// fail as bad JSON and not as a speed out of range.
const std::vector<Hostile>& hostileInputs() {
    using enum Drop;
    const auto k = LiveFormat::signalK;
    const auto n = LiveFormat::nmea0183;
    // Some rows depend on exact bytes. The NUL row passes the length 8, seven characters of JSON
    // and the NUL, since a string made from the bare literal would end before it. The revolutions
    // row is in turns per second: 1001 times 60 is 60,060 rpm, just past the limit. The infinite
    // RPM is a 1 followed by 400 zeros, more than a double can hold.
    static const std::vector<Hostile> rows = {
        {"JSON cut off", k, R"({"context":"vessels.self","updates":[{)", badJson},
        {"not JSON at all", k, "hello there", badJson},
        {"NaN is no JSON", k, sog("NaN"), badJson},
        {"trailing garbage", k, sog("5") + "}", badJson},
        {"nested past any sense", k, std::string(100000, '[') + std::string(100000, ']'),
         notADelta},
        {"a bare number", k, "42", notADelta},
        {"an object that is no delta", k, R"({"foo":1})", notADelta},
        {"updates not an array", k, R"({"updates":{"values":[]}})", wrongType},
        {"context a number", k, R"({"context":7,"updates":[]})", wrongType},
        {"update a string", k, R"({"updates":["x"]})", wrongType},
        {"values not an array", k, R"({"updates":[{"values":5}]})", wrongType},
        {"path a number", k, delta(R"({"path":5,"value":1})"), wrongType},
        {"value missing", k, delta(R"({"path":"navigation.speedOverGround"})"), wrongType},
        {"value a string", k, sog(R"("5")"), wrongType},
        {"value an object", k, sog(R"({"a":1})"), wrongType},
        {"value null", k, sog("null"), notANumber},
        {"number beyond the double range", k, sog("1e999"), badJson},
        {"negative speed", k, sog("-1"), outOfRange},
        {"speed of a rocket", k, sog("1e300"), outOfRange},
        {"revolutions past 60,000 rpm", k,
         delta(R"({"path":"propulsion.p.revolutions","value":1001})"), outOfRange},
        {"timestamp no time", k,
         R"({"updates":[{"timestamp":"yesterday","values":[{"path":"navigation.speedOverGround","value":1}]}]})",
         badTimestamp},
        {"timestamp a number", k,
         R"({"updates":[{"timestamp":5,"values":[{"path":"navigation.speedOverGround","value":1}]}]})",
         badTimestamp},
        {"another vessel", k, R"({"context":"vessels.urn:other","updates":[]})", otherVessel},
        {"invalid UTF-8", k, sog("5").insert(2, "\xC3\x28"), invalidUtf8},
        {"overlong UTF-8", k, R"({"a":")" + std::string("\xC0\xAF") + "\"}", invalidUtf8},
        {"a NUL byte", k, std::string("{\"a\":1}\0", 8), invalidUtf8},
        {"a line over 1 MB", k, std::string(kMaxLineBytes + 1, ' '), lineTooLong},
        {"NMEA: checksum wrong", n, "$GPVTG,,T,,M,10.0,N,18.5,K,A*00", badChecksum},
        {"NMEA: checksum one digit", n, "$GPVTG,,T,,M,10.0,N,18.5,K,A*0", badChecksum},
        {"NMEA: checksum not hex", n, "$GPVTG,,T,,M,10.0,N,18.5,K,A*ZZ", badChecksum},
        {"NMEA: no checksum", n, "$GPVTG,,T,,M,10.0,N,18.5,K,A", missingChecksum},
        {"NMEA: unknown sentence", n, nmeaSentence("GPGLL,5430.0,N,01030.0,E,130507,A,A"),
         unknownSentence},
        {"NMEA: GGA without its quality", n,
         nmeaSentence("GPGGA,130507,5430.0,N,01030.0,E,,8,,,M,,M,,"), malformedSentence},
        {"NMEA: AIS", n, "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26", unknownSentence},
        {"NMEA: proprietary", n, nmeaSentence("PGRME,15.0,M,45.0,M,25.0,M"), unknownSentence},
        {"NMEA: no sentence", n, "garbage", unknownSentence},
        {"NMEA: RMC too short", n, nmeaSentence("GPRMC,130507,A"), malformedSentence},
        {"NMEA: RMC speed not a number", n,
         nmeaSentence("GPRMC,130507.00,A,5430.000,N,01030.000,E,fast,45.0,151226,,,A"),
         malformedSentence},
        {"NMEA: RMC month 13", n,
         nmeaSentence("GPRMC,130507.00,A,5430.000,N,01030.000,E,9.7,45.0,151326,,,A"),
         malformedSentence},
        {"NMEA: RMC no fix", n,
         nmeaSentence("GPRMC,130507.00,V,5430.000,N,01030.000,E,9.7,45.0,151226,,,N"), notValid},
        {"NMEA: RMC exponent", n,
         nmeaSentence("GPRMC,130507.00,A,5430.000,N,01030.000,E,1e2,45.0,151226,,,A"),
         malformedSentence},
        {"NMEA: VTG without units", n, nmeaSentence("GPVTG,45.0,,10.0,18.5"), malformedSentence},
        {"NMEA: RPM engine not a number", n, nmeaSentence("ERRPM,E,x,4500,,A"), malformedSentence},
        {"NMEA: RPM data not valid", n, nmeaSentence("ERRPM,E,1,4500,,V"), notValid},
        {"NMEA: RPM of a shaft", n, nmeaSentence("ERRPM,S,1,2000,,A"), notValid},
        {"NMEA: RPM negative", n, nmeaSentence("ERRPM,E,1,-4500,,A"), outOfRange},
        {"NMEA: RPM infinite", n, nmeaSentence("ERRPM,E,1,1" + std::string(400, '0') + ",,A"),
         malformedSentence},
        {"NMEA: RPM before any time", n, nmeaSentence("ERRPM,E,1,4500,,A"), noTime},
        {"NMEA: ZDA no year", n, nmeaSentence("GPZDA,130507,15,12,,00,00"), malformedSentence},
    };
    return rows;
}

// Every kind of hostile input is dropped and counted under its kind, and a
// good value read after it still comes through: nothing stops the run.
TEST(HostileInput, CountedDroppedAndTheRunGoesOn) {
    const auto& rows = hostileInputs();
    // Keeps the loop below from passing on an empty or badly shortened table.
    ASSERT_GE(rows.size(), 30u);
    for (const Hostile& row : rows) {
        // A recording read by its own time, primed with our vessel and
        // (for the NMEA rows but the last) a time.
        LiveStream stream(row.format, LiveClock::recorded, boat(21, 2));
        LiveEvents events;
        // The same arrival time goes with each line, so the time that tells the readings apart
        // must come from the lines themselves.
        const Time start = Time(std::chrono::seconds(0));
        // The hello names our vessel as vessels.urn:ours. Without it the reader would take the
        // first vessel named as ours, and the "another vessel" row would no longer be dropped.
        if (row.format == LiveFormat::signalK) {
            stream.line(R"({"name":"s","version":"2","self":"vessels.urn:ours"})", start, events);
        } else if (row.counted != Drop::noTime) {
            // An RPM sentence carries no time and needs one from an earlier sentence. This ZDA
            // gives 09:59:59, one second before the good RMC below, so time runs forward. The
            // noTime row goes without it, as that lack is what it tests.
            stream.line(nmeaSentence("GPZDA,095959,15,12,2026,00,00"), start, events);
        }
        stream.line(row.line, start, events);
        // The first check asks for the right kind, the second for nothing besides. Together they
        // also show that the priming line was accepted without a drop.
        EXPECT_EQ(stream.drops().count(row.counted), 1u)
            << row.why << ": " << stream.drops().summary();
        EXPECT_EQ(stream.drops().total(), 1u) << row.why << ": " << stream.drops().summary();
        EXPECT_TRUE(events.updates.empty()) << row.why;

        // The two formats give nearly the same speed: 10 m/s is 36 km/h, and 19.4 knots times
        // 1.852 is 35.9 km/h. The RMC also brings date and time, which the RPM sentence after it
        // relies on, above all in the row that had no ZDA.
        const std::string speed =
            row.format == LiveFormat::signalK
                ? sog("10")
                : nmeaSentence("GPRMC,100000.00,A,5430.000,N,01030.000,E,19.4,45.0,151226,,,A");
        // 75 turns per second times 60 is the 4500 rpm expected below. With gear ratio 2 and 21
        // inches of pitch that is 2250 propeller turns of 0.5334 m a minute, about 72 km/h in
        // theory, so a boat at 36 km/h slips by about half.
        const std::string rpm = row.format == LiveFormat::signalK
                                    ? delta(R"({"path":"propulsion.p.revolutions","value":75})")
                                    : nmeaSentence("ERRPM,E,1,4500,,A");
        stream.line(speed, start, events);
        stream.line(rpm, start, events);
        // Two good lines make one update. The size is asserted, since the lines below read the
        // first element.
        ASSERT_EQ(events.updates.size(), 1u) << row.why;
        EXPECT_EQ(events.updates[0].rpm, 4500) << row.why;
        // A slip can be there only if the speed line was kept and paired with the revolutions, so
        // this covers both good lines.
        EXPECT_TRUE(events.updates[0].slip) << row.why;
    }
}

// A whole hostile stream at once: the counts add up kind by kind.
TEST(HostileInput, CountsShownAtTheEnd) {
    LiveStream stream(LiveFormat::nmea0183, LiveClock::arrival, boat(21, 2));
    LiveEvents events;
    const Time now{};
    stream.line("$GPVTG,,T,,M,10.0,N,18.5,K,A*00", now, events);
    stream.line("$GPVTG,,T,,M,10.0,N,18.5,K,A*00", now, events);
    stream.line("garbage", now, events);
    stream.line("", now, events); // an empty line is no input
    // Equal kinds are added up, kinds that did not occur are left out, and the empty line adds
    // nothing.
    EXPECT_EQ(stream.drops().summary(), "bad checksum 2, unknown sentence 1");
    EXPECT_EQ(LiveStream(LiveFormat::signalK, LiveClock::arrival, boat(21, 2)).drops().summary(),
              "none");
}

} // namespace
} // namespace velkaro::live
