// SPDX-License-Identifier: GPL-3.0-or-later
#include "signalk/live_api.h"

#include "live/session.h"
#include "live/signalk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

// Drives the live session's C functions with Signal K deltas as text and reads their JSON answers.
// A session is known by the number velkaro_open returns; 0 means refused, with the reason in
// velkaro_error. Deltas go in one by one with a time in milliseconds, and velkaro_status reports
// what the session has counted so far. Places for sessions are limited, so the tests ahead of the
// last one close what they open, and the last one can expect exactly 64 to fit.
std::string delta(const std::string& path, const std::string& value,
                  const std::string& source = "gps.GP", const std::string& second = "00") {
    // The value is inserted as raw JSON, so a text has to bring its own quotes, as "\"fast\""
    // does. The second needs two digits: "03" gives 10:00:03.
    return R"({"context":"vessels.self","updates":[{"$source":")" + source +
           R"(","timestamp":"2026-12-15T10:00:)" + second + R"(.000Z","values":[{"path":")" + path +
           R"(","value":)" + value + "}]}]}";
}

Json line(int id, const std::string& text, double ms) {
    return Json::parse(velkaro_line(id, text.c_str(), ms));
}

TEST(SignalKLiveApi, OptionsAreCheckedAsTheCommandLineChecksThem) {
    const struct {
        const char* options;
        const char* error; // empty: accepted
    } cases[] = {
        {R"({"pitch":21,"gearRatio":2})", ""},
        {R"({"pitch":21,"gearRatio":2,"cup":true,"engine":"port","source":"",
             "window":1.5,"steady":20})",
         ""},
        {R"({"pitch":0,"gearRatio":2})", "pitch must be a number above 0 (inches)"},
        {R"({"pitch":"21","gearRatio":2})", "pitch must be a number above 0 (inches)"},
        {R"({"pitch":21})", "gearRatio must be a number above 0"},
        {R"({"pitch":21,"gearRatio":1e400})", "the options are no JSON"},
        {R"({"pitch":21,"gearRatio":2,"cup":"yes"})", "cup must be true or false"},
        {R"({"pitch":21,"gearRatio":2,"engine":5})",
         "engine and source must be texts of at most 256 bytes"},
        {R"({"pitch":21,"gearRatio":2,"window":0})",
         "window and steady take seconds above 0, at most 86400"},
        {R"({"pitch":21,"gearRatio":2,"steady":86401})",
         "window and steady take seconds above 0, at most 86400"},
        {"[]", "the options are no JSON object"},
    };
    // 1e400 is beyond the range of a double, so that case fails while the JSON is parsed and never
    // reaches the check of gearRatio.
    for (const auto& c : cases) {
        const int id = velkaro_open(c.options);
        // The error text is read only after a refusal; for an accepted case "" is compared with
        // "".
        EXPECT_EQ(id == 0 ? std::string(velkaro_error()) : "", c.error) << c.options;
        velkaro_close(id);
    }
}

// Speed 40 km/h, then 5500 rpm half a second later: the slip command's 54.55 %,
// published as the ratio 0.5455, the same delta `velkaro-cli live --publish` sends.
TEST(SignalKLiveApi, UpdatesAndTheirSlipDeltas) {
    const int id = velkaro_open(R"({"pitch":21,"gearRatio":2})");
    ASSERT_NE(id, 0);
    const double t0 = 1.7e12;
    // Signal K uses SI units: 11.11 m/s is 40 km/h, and 91.67 turns per second are 5500 rpm. A
    // speed alone gives no update, as there is no engine yet to work out a slip for.
    EXPECT_EQ(line(id, delta("navigation.speedOverGround", "11.11111111111111"), t0)["updates"],
              Json::array());
    const Json events =
        line(id, delta("propulsion.port.revolutions", "91.66666666666667", "n2k.1"), t0 + 500);
    ASSERT_EQ(events["updates"].size(), 1u);
    const Json& update = events["updates"][0];
    EXPECT_EQ(update["engine"], "port");
    EXPECT_EQ(update["rpm"], 5500);
    // 5500 rpm over the gear ratio 2 turn the propeller 2750 times a minute; at 21 inches, or
    // 0.5334 m, a turn that is 88.01 km/h, and 1 - 40 / 88.01 is 54.55 %.
    EXPECT_EQ(update["slip"], 54.55);
    EXPECT_EQ(update["slip_smoothed"], 54.55);
    EXPECT_EQ(update["speed_kmh"], 40);
    EXPECT_EQ(update["speed_kn"],
              21.6); // 40 / 1.852, two decimals, as the speed command shows knots
    EXPECT_EQ(update["speed_source"], "gps.GP");
    // The published time follows the milliseconds given to velkaro_line, here turned into
    // microseconds, and not the timestamp inside the delta. The slip is passed in percent.
    EXPECT_EQ(events["publish"][0].get<std::string>(),
              velkaro::live::signalKSlipDelta("port",
                                              velkaro::live::Time(std::chrono::microseconds(
                                                  static_cast<std::int64_t>((t0 + 500) * 1000))),
                                              54.55));
    // Over 2 s later the speed is stale: no slip, and a null published.
    const Json stale = line(
        id, delta("propulsion.port.revolutions", "91.66666666666667", "n2k.1", "03"), t0 + 3000);
    ASSERT_EQ(stale["updates"].size(), 1u);
    EXPECT_TRUE(stale["updates"][0]["slip_smoothed"].is_null());
    EXPECT_NE(stale["publish"][0].get<std::string>().find(R"("value":null)"), std::string::npos);
    const Json status = Json::parse(velkaro_status(id));
    // The reading with the stale speed counts as an update too; the speed delta at the start does
    // not.
    EXPECT_EQ(status["updates"], 2);
    EXPECT_EQ(status["engines"], Json::array({"port"}));
    velkaro_close(id);
    // A closed number stays harmless to use: the answer is an empty object.
    EXPECT_EQ(std::string(velkaro_line(id, "{}", t0)), "{}");
}

// What a plugin must survive: counted, never thrown, and memory bounded
// (17 engines and more are dropped as over the limit).
TEST(SignalKLiveApi, HostileDeltasAreCounted) {
    const int id = velkaro_open(R"({"pitch":21,"gearRatio":2})");
    const double t0 = 1.7e12;
    const std::string lines[] = {
        "not json",
        "{\"updates\":7}",
        delta("navigation.speedOverGround", "\"fast\""),
        delta("navigation.speedOverGround", "1e308"),
        delta("navigation.speedOverGround", "-3"),
        std::string("{\"updates\":[{\"values\":[{\"path\":\"a\",\"value\":\"\xff\"}]}]}"),
        std::string(2 * 1024 * 1024, '['),
    };
    for (const auto& text : lines) {
        const Json events = line(id, text, t0);
        EXPECT_EQ(events["updates"], Json::array());
    }
    // Each delta is well formed and names a new engine, so only the limit can turn it away.
    for (int engine = 0; engine < 1000; ++engine) {
        line(id, delta("propulsion.e" + std::to_string(engine) + ".revolutions", "10"), t0);
    }
    const Json status = Json::parse(velkaro_status(id));
    EXPECT_EQ(status["engines"].size(), velkaro::live::LiveSession::kMaxEngines);
    // Seven bad lines and the 984 engines beyond the first 16 make 991, so each refused line is
    // counted once.
    EXPECT_EQ(status["dropped"].get<int>(),
              static_cast<int>(std::size(lines)) + 1000 -
                  static_cast<int>(velkaro::live::LiveSession::kMaxEngines));
    EXPECT_NE(status["droppedText"].get<std::string>().find("over 16 engines or sources"),
              std::string::npos)
        << status["droppedText"];
    velkaro_close(id);
}

TEST(SignalKLiveApi, SessionsAreBounded) {
    std::vector<int> ids;
    // 64 of the 100 attempts succeed. The last attempt is a refused one, which is why
    // velkaro_error still holds that reason after the loop.
    for (int i = 0; i < 100; ++i) {
        if (const int id = velkaro_open(R"({"pitch":21,"gearRatio":2})")) {
            ids.push_back(id);
        }
    }
    EXPECT_EQ(ids.size(), 64u);
    EXPECT_EQ(std::string(velkaro_error()), "too many sessions open");
    for (const int id : ids) {
        velkaro_close(id);
    }
    // Closing has to free the places, or this attempt would be refused like the 36 before.
    EXPECT_NE(velkaro_open(R"({"pitch":21,"gearRatio":2})"), 0);
}

} // namespace
