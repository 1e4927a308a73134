// SPDX-License-Identifier: GPL-3.0-or-later
// The page's door into the core, natively: what the browser test cannot
// reach through the page (requests that are no JSON object, a state that
// lives from one call to the next). The texts themselves are compared with
// velkaro-cli by tests/web/page_test.mjs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern "C" {
const char* velkaro_speed(const char* request);
const char* velkaro_slip(const char* request);
const char* velkaro_table(const char* request);
const char* velkaro_solve(const char* request);
const char* velkaro_limits(const char* request);
}

namespace {

using nlohmann::json;

json call(const char* (*function)(const char*), const json& request) {
    return json::parse(function(request.dump().c_str()));
}

TEST(WebApi, ARequestThatIsNoObjectAnswersAFailureNotAThrow) {
    struct Row {
        const char* why;
        const char* request;
    };
    for (const Row& row : {Row{"not JSON", "{"}, Row{"an array", "[1]"}, Row{"empty", ""},
                           Row{"a null pointer", nullptr}}) {
        SCOPED_TRACE(row.why);
        for (auto* function : {&velkaro_speed, &velkaro_slip, &velkaro_table, &velkaro_solve}) {
            const json answer = json::parse(function(row.request));
            EXPECT_TRUE(answer.contains("failure")) << answer;
        }
    }
}

TEST(WebApi, SlipUsesTheSpeedOfTheLastSpeedCommandAndKeepsTheResultsOnFailure) {
    // Before any speed command the theoretical speed is 0: division by zero,
    // and the fields keep what they showed.
    json before = call(&velkaro_slip, {{"Edit5", "40"}, {"StaticText5", "7"}});
    EXPECT_EQ(before["error"], "Floating point division by zero.");
    EXPECT_EQ(before["StaticText5"], "7");
    EXPECT_EQ(before["Edit5"], "40");

    const json speed = call(&velkaro_speed, {{"Edit4", "21,0"},
                                             {"Edit3", "2"},
                                             {"Edit1", "5500"},
                                             {"Edit2", "10"},
                                             {"separator", ","}});
    EXPECT_EQ(speed["Edit4"], "21");
    EXPECT_EQ(speed["StaticText1"], "79,21");
    EXPECT_EQ(speed["warning"], nullptr);
    // The slip command reads no other field: a changed pitch does not count.
    const json slip = call(&velkaro_slip, {{"Edit4", "99"}, {"Edit5", "40"}, {"separator", ","}});
    EXPECT_EQ(slip["StaticText5"], "54,55");
    EXPECT_EQ(slip["error"], nullptr);
}

TEST(WebApi, TableAndSolveAnswerWhatTheCliWouldRefuse) {
    EXPECT_EQ(call(&velkaro_table, {{"pitch", "1:1e18:1"}, {"rpm", "5500"}})["refused"],
              "--max-cells 10000: the grid has more than 10^15 cells; raise --max-cells to "
              "allow it");
    EXPECT_EQ(call(&velkaro_solve, {{"unknown", "slip"},
                                    {"pitch", "21"},
                                    {"gear", "2"},
                                    {"rpm", "5500"},
                                    {"speed", "7o"}})["refused"],
              "--kmh '7o' is no number");
    EXPECT_EQ(call(&velkaro_limits, {{"separator", ","}})["listSeparator"], ";");
}

} // namespace
