// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/runs_file.h"

#include <gtest/gtest.h>

#include <ostream>

using velkaro::NumberFormat;
using namespace velkaro;

namespace {

// Checks how runs are written to and read from CSV text under a decimal comma. Writing gives point
// decimals, and reading turns them back into the locale's separator, so 70,5 goes out as 70.5 and
// returns as 70,5. One table lists texts that must be refused with the right line number, another
// lists variants that must all read as the same two runs. The remaining tests look at quoting, at
// missing fields and at the details a RunsFileError carries.
const NumberFormat kComma{','};

struct Refusal {
    const char* why;
    std::string bytes;
    int line;
};

// GoogleTest finds this overload by the argument's type and prints the reason in place of the raw
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.why;
}

class RefusedRunsFile : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedRunsFile, NamesTheLine) {
    try {
        readRunsFile(GetParam().bytes, kComma);
        // FAIL records the failure and returns from the test, so the catch block sees only what
        // readRunsFile throws.
        FAIL() << "accepted";
    } catch (const RunsFileError& error) {
        EXPECT_EQ(error.line, GetParam().line) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRunsFile,
    testing::Values(Refusal{"no header", "5500,70.5,\r\n", 1}, Refusal{"empty file", "", 1},
                    Refusal{"comma decimals", "rpm,gps_out,gps_back\r\n5500,70,5,71\r\n", 2},
                    Refusal{"one field", "rpm,gps_out,gps_back\r\n5500\r\n6000,1,2\r\n", 2},
                    Refusal{"letters on line 3", "rpm,gps_out,gps_back\n1,2,3\n4,x,\n", 3},
                    Refusal{"empty way out", "rpm,gps_out,gps_back\r\n5500,,70\r\n", 2},
                    Refusal{"line break inside quotes",
                            "rpm,gps_out,gps_back\r\n\"55\r\n00\",1,2\r\n", 2},
                    Refusal{"quoted number then letters",
                            "rpm,gps_out,gps_back\r\n\"5500\",1,2\r\n1,2,zz\r\n", 3},
                    Refusal{"unclosed quote", "rpm,gps_out,gps_back\r\n\"5500,1,2\r\n", 2}),
    [](const testing::TestParamInfo<Refusal>& info) {
        // GoogleTest takes only letters, digits and underscores in case names, so "no header"
        // becomes no_header. Two reasons that differ just in punctuation would collide.
        std::string name = info.param.why;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(RunsFile, WritesPointDecimalsAndQuotesWhatNeedsIt) {
    // An empty way back still gets its separator. The text 7"1 is no number, so it is kept as it
    // is, with its quote doubled and the field wrapped in quotes.
    EXPECT_EQ(writeRunsFile({{"5500", "70,5", ""}, {"6000", "1E3", "7\"1"}}, kComma),
              "rpm,gps_out,gps_back\r\n5500,70.5,\r\n6000,1E3,\"7\"\"1\"\r\n");
}

TEST(RunsFile, ReadsBackInTheLocalesSeparator) {
    // The first run has two fields, and the missing third is read as an empty way back.
    const auto runs = readRunsFile("rpm,gps_out,gps_back\n5500,70.5\n\"6000\",66,67.25\n", kComma);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].gpsOut, "70,5");
    EXPECT_EQ(runs[0].gpsBack, "");
    EXPECT_EQ(runs[1].engineRpm, "6000");
    EXPECT_EQ(runs[1].gpsBack, "67,25");
}

// Files as spreadsheets save them, each read to the same two runs.
class TolerantRunsFile : public testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(TolerantRunsFile, ReadsTheRuns) {
    const auto runs = readRunsFile(GetParam().second, kComma);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].engineRpm, "5500");
    EXPECT_EQ(runs[0].gpsOut, "70,5");
    EXPECT_EQ(runs[0].gpsBack, "");
    EXPECT_EQ(runs[1].engineRpm, "6000");
    EXPECT_EQ(runs[1].gpsBack, "67,25");
}

// The semicolon table also holds decimal commas, so 70,5 must stay one field there. The escape
// \xBF ends before rpm because r is no hex digit; a header starting with a to f would be swallowed
// into it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TolerantRunsFile,
    testing::Values(
        std::pair{"trailing blank line", std::string("rpm,gps_out,gps_back\r\n5500,70.5,\r\n"
                                                     "6000,66,67.25\r\n\r\n")},
        std::pair{"blank line between", std::string("rpm,gps_out,gps_back\n5500,70.5\n\n"
                                                    "6000,66,67.25\n")},
        std::pair{"byte order mark", std::string("\xEF\xBB\xBFrpm,gps_out,gps_back\r\n"
                                                 "5500,70.5,\r\n6000,66,67.25\r\n")},
        std::pair{"German spreadsheet", std::string("\xEF\xBB\xBFrpm;gps_out;gps_back\r\n"
                                                    "5500;70,5;\r\n6000;66;67,25\r\n\r\n")}),
    [](const auto& info) {
        std::string name = info.param.first;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(RunsFile, TellsTheKindOfRefusal) {
    try {
        readRunsFile("rpm;gps_out;gps_back\r\n5500;fast;\r\n", kComma);
        FAIL() << "accepted";
    } catch (const RunsFileError& error) {
        // The error carries the kind, the offending text and the line separately, so a caller need
        // not take the message apart.
        EXPECT_EQ(error.problem, RunsFileProblem::noNumber);
        EXPECT_EQ(error.item, "fast");
        EXPECT_EQ(error.line, 2);
    }
}

} // namespace
