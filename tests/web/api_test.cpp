// SPDX-License-Identifier: GPL-3.0-or-later
// The page's door into the core, natively: what the browser test cannot
// reach through the page (requests that are no JSON object, a state that
// lives from one call to the next). The texts themselves are compared with
// velkaro-cli by tests/web/page_test.mjs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern "C" {
// Calls the functions behind the page directly, each taking a JSON request as text and answering
// with JSON text. The tests look at the answers for broken requests, for refused input and for
// results that cannot be calculated. velkaro_speed leaves its theoretical speed behind for
// velkaro_slip, and that state lasts as long as the process. The slip test therefore has to come
// before any other successful speed command; the test ahead of it sends only requests that fail.
const char* velkaro_speed(const char* request);
const char* velkaro_slip(const char* request);
const char* velkaro_table(const char* request);
const char* velkaro_solve(const char* request);
const char* velkaro_limits(const char* request);
}

namespace {

using nlohmann::json;

// The dumped text lives until the end of this statement, long enough for the call, and the answer
// is parsed at once, so no pointer into it is kept for a later call.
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
            // The function is called directly because call() can only send valid JSON, never a
            // broken text or a null pointer.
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
    // The request brings along the text the field shows, and on failure the same text comes back.
    EXPECT_EQ(before["StaticText5"], "7");
    EXPECT_EQ(before["Edit5"], "40");

    const json speed = call(&velkaro_speed, {{"Edit4", "21,0"},
                                             {"Edit3", "2"},
                                             {"Edit1", "5500"},
                                             {"Edit2", "10"},
                                             {"separator", ","}});
    EXPECT_EQ(speed["Edit4"], "21");
    // 5500 / 2 turns of 21 inches a minute are 88.01 km/h in theory; less 10 % slip that leaves
    // 79.21, written with the requested decimal comma. The pitch typed as "21,0" comes back as
    // "21".
    EXPECT_EQ(speed["StaticText1"], "79,21");
    EXPECT_EQ(speed["warning"], nullptr);
    // The slip command reads no other field: a changed pitch does not count.
    const json slip = call(&velkaro_slip, {{"Edit4", "99"}, {"Edit5", "40"}, {"separator", ","}});
    // 1 - 40 / 88.01 is 54.55 %, with the 88.01 km/h from the speed command above. Had the pitch
    // of 99 counted, the theoretical speed would be 414.91 km/h and the slip 90.36.
    EXPECT_EQ(slip["StaticText5"], "54,55");
    EXPECT_EQ(slip["error"], nullptr);
}

TEST(WebApi, TableAndSolveAnswerWhatTheCliWouldRefuse) {
    // The range is from:to:step, so this one asks for 10^18 pitches. It has to be refused from the
    // count alone, before any cell is worked out.
    EXPECT_EQ(call(&velkaro_table, {{"pitch", "1:1e18:1"}, {"rpm", "5500"}})["refused"],
              "--max-cells 10000: the grid has more than 10^15 cells; raise --max-cells to "
              "allow it");
    // The speed ends in the letter o, not in a zero.
    EXPECT_EQ(call(&velkaro_solve, {{"unknown", "slip"},
                                    {"pitch", "21"},
                                    {"gear", "2"},
                                    {"rpm", "5500"},
                                    {"speed", "7o"}})["refused"],
              "--kmh '7o' is no number");
    // With a comma as the decimal sign, lists need another separator, or "1,5" could be read as
    // two numbers.
    EXPECT_EQ(call(&velkaro_limits, {{"separator", ","}})["listSeparator"], ";");
}

// The page words refusals and failures in its own language from their kinds:
// each comes with the field and the numbers concerned, never only as text.
TEST(WebApi, RefusalsAndFailuresComeAsKinds) {
    // Only the members named in kind are compared; whatever else the answer holds is ignored.
    struct Row {
        const char* why;
        const char* (*function)(const char*);
        json request;
        json kind; // the answer's members that name the kind
    };
    // Numbers behind some rows: 200 pitches by 200 engine speeds are 40000 cells. 100 km/h over
    // the theoretical 88.01 gives a slip of 1 - 1.1362, or -13.62 %. A slip of 100 % leaves the
    // factor 1 - 1 = 0 to divide by.
    const Row rows[] = {
        {"a range of two parts",
         &velkaro_table,
         {{"pitch", "17:25"}, {"rpm", "5500"}},
         {{"problem", "rangeNotThreeParts"}, {"field", "pitch"}, {"item", "17:25"}}},
        {"a range with letters",
         &velkaro_table,
         {{"pitch", "21"}, {"rpm", "4000:x:250"}},
         {{"problem", "rangeNotNumbers"}, {"field", "rpm"}, {"item", "4000:x:250"}}},
        {"a step of zero",
         &velkaro_table,
         {{"pitch", "21"}, {"gear", "2:3:0"}},
         {{"problem", "stepNotAboveZero"}, {"field", "gear"}, {"item", "2:3:0"}}},
        {"a range downwards",
         &velkaro_table,
         {{"pitch", "21"}, {"slip", "20:10:1"}},
         {{"problem", "fromAboveTo"}, {"field", "slip"}, {"item", "20:10:1"}}},
        {"too many cells",
         &velkaro_table,
         {{"pitch", "1:200:1"}, {"rpm", "1:200:1"}},
         {{"problem", "tooManyCells"}, {"field", "grid"}, {"cells", 40000}, {"limit", 10000}}},
        {"too many cells to count",
         &velkaro_table,
         {{"pitch", "1:1e18:1"}, {"rpm", "5500"}},
         {{"problem", "tooManyCells"}, {"cells", nullptr}}},
        {"a given text that is no number",
         &velkaro_solve,
         {{"unknown", "slip"}, {"pitch", "21"}, {"gear", "2x"}, {"rpm", "5500"}, {"speed", "70"}},
         {{"problem", "noNumber"}, {"field", "gear"}, {"item", "2x"}}},
        {"a speed that is no number",
         &velkaro_solve,
         {{"unknown", "rpm"}, {"pitch", "21"}, {"gear", "2"}, {"slip", "10"}, {"speed", "7o"}},
         {{"problem", "noNumber"}, {"field", "speed"}, {"item", "7o"}}},
        {"a solved slip below zero",
         &velkaro_solve,
         {{"unknown", "slip"}, {"pitch", "21"}, {"gear", "2"}, {"rpm", "5500"}, {"speed", "100"}},
         {{"implausible",
           {{"problem", "slipOutside"}, {"field", "slip"}, {"value", "-13.6221608662554"}}},
          {"mathFailure", nullptr}}},
        {"a solved pitch of zero",
         &velkaro_solve,
         {{"unknown", "pitch"}, {"gear", "2"}, {"rpm", "5500"}, {"slip", "10"}, {"speed", "0"}},
         {{"implausible", {{"problem", "notAboveZero"}, {"field", "pitch"}, {"value", "0"}}}}},
        {"slip 100 divides by zero",
         &velkaro_solve,
         {{"unknown", "rpm"}, {"pitch", "21"}, {"gear", "2"}, {"slip", "100"}, {"speed", "50"}},
         {{"mathFailure", "divisionByZero"}, {"value", nullptr}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const json answer = call(row.function, row.request);
        for (const auto& [name, value] : row.kind.items()) {
            // The default "missing" keeps an absent member apart from one that is null, which
            // several rows expect.
            EXPECT_EQ(answer.value(name, json("missing")), value) << name << " in " << answer;
        }
    }
    // A cell's failure and its note carry the kind; a cell from defaults
    // carries the window's warning.
    const json table = call(
        &velkaro_table,
        {{"pitch", "1e300;x"}, {"rpm", "1e300"}, {"gear", "2"}, {"slip", "0"}, {"separator", ","}});
    // The pitch list "1e300;x" gives the row two cells. In the first, 1e300 times 1e300 is far
    // above the largest double, about 1.8e308. The second has a pitch that is no number, which
    // ends in a warning and not in a math failure.
    const json& cells = table["blocks"][0]["rows"][0]["cells"];
    EXPECT_EQ(cells[0]["mathFailure"], "overflow");
    EXPECT_EQ(cells[1]["mathFailure"], nullptr);
    // Both notes have to exist before they are read by index below.
    ASSERT_EQ(table["notes"].size(), 2U) << table;
    // The whole object is compared, so a member added to a note fails here until it is listed.
    EXPECT_EQ(table["notes"][0], json({{"pitch", "1e300"},
                                       {"gear", "2"},
                                       {"rpm", "1e300"},
                                       {"slip", "0"},
                                       {"warning", nullptr},
                                       {"mathFailure", "overflow"}}));
    EXPECT_EQ(table["notes"][1]["pitch"], "x");
    EXPECT_TRUE(table["notes"][1]["warning"].is_string());
}

} // namespace
