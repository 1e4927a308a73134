// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/commands.h"
#include "tests/support/text_lines.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velkaro {
namespace {

using velkaro::testing::linesOf;

// Runs whole command lines inside the test process: runCli gets its arguments and string streams,
// and its exit status, output and error text are collected here. The cli helper fixes the decimal
// separator for that; tests about bare arguments or failing streams call runCli themselves. In
// these tests status 0 means success, 1 a warning, a calculation error or lack of memory, 2 a
// command line or replay input that cannot be used, and 3 a live source that cannot be opened or
// reached. Some tests write temporary recordings and remove them again.
struct Outcome {
    int status = 0;
    std::string out, err;
};

// Puts --decimal-separator in front of the caller's arguments, so that results do not hang on the
// locale of the machine. The option may be given only once, so args must not hold it; a test about
// the option itself has to call runCli directly. The list is taken by value because it is changed
// here.
Outcome cli(std::vector<std::string> args, char separator = '.') {
    args.insert(args.begin(), {"--decimal-separator", std::string(1, separator)});
    // Standard input is empty, so a command that reads it would meet the end at once.
    std::istringstream in;
    std::ostringstream out, err;
    Outcome run;
    run.status = runCli(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// What `velkaro-cli speed` shows: the three speeds (empty after an error),
// the warning and the error box text, taken from its output lines.
struct SpeedShown {
    // The speeds are kept without their units, and the warning and error without their "Warning: "
    // and "Error: " prefixes, which is how the table's cells hold them.
    std::string kmh, mph, knots, warning, error;
};

// Takes the speed command's lines apart. Standard output gives the speeds, standard error the
// reports, and a run may have both, for instance when letters in a field draw a warning but the
// defaults still give a speed.
SpeedShown speedShown(const Outcome& run) {
    SpeedShown shown;
    // The label takes 13 columns, so the value starts at index 13. The unit is passed with its
    // leading space: "79.21 km/h" without " km/h" leaves "79.21". A line shorter than 13
    // characters makes substr throw std::out_of_range.
    const auto value = [](const std::string& line, const std::string& unit) {
        const std::string text = line.substr(13);
        EXPECT_EQ(text.substr(text.size() - unit.size()), unit) << line;
        return text.substr(0, text.size() - unit.size());
    };
    const auto out = linesOf(run.out);
    // Seven lines mean that the calculation went through, with the speeds in the last three. With
    // another count the speeds stay empty, to match the null of a failed table cell.
    if (out.size() == 7) {
        shown.kmh = value(out[4], " km/h");
        shown.mph = value(out[5], " mph");
        shown.knots = value(out[6], " knots");
    }
    for (const auto& line : linesOf(run.err)) {
        // rfind with position 0 looks at the start of the line only. The numbers 9 and 7 below are
        // the lengths of the two prefixes.
        if (line.rfind("Warning: ", 0) == 0) {
            shown.warning = line.substr(9);
        } else if (line.rfind("Error: ", 0) == 0) {
            shown.error = line.substr(7);
        } else {
            // A line of neither kind fails the test, so unexpected text on standard error cannot
            // go unnoticed.
            ADD_FAILURE() << line;
        }
    }
    return shown;
}

// The table's JSON has null where the speed command shows nothing, and both become an empty text
// here. The speeds of a cell must be JSON strings, since get<std::string>() throws on a number.
std::string textOf(const nlohmann::json& value) {
    return value.is_null() ? "" : value.get<std::string>();
}

// Uses the speed command as the reference for the table: the grid is built once without and once
// with the cup, then each cell's own input texts go through a separate speed run, and speeds,
// warning and error must agree.
TEST(Table, EveryCellIsWhatTheSpeedCommandShows) {
    for (const bool cup : {false, true}) {
        // Ties (23, 2.07, 5750, 25), letters, empty fields, negative zero,
        // and overflow (1e300 with 1e300).
        std::vector<std::string> args = {"table",
                                         "--pitch",
                                         "17,21,abc,,1e300,-0,23",
                                         "--gear",
                                         "2,2.07,0",
                                         "--rpm",
                                         "5500,5750,1e300,xyz",
                                         "--slip",
                                         "10,25,",
                                         "--format",
                                         "json"};
        if (cup) {
            args.push_back("--cup");
        }
        const Outcome table = cli(args);
        EXPECT_EQ(table.status, 1); // the grid has warnings and errors
        const auto cells = nlohmann::json::parse(table.out);
        // 7 pitches, 3 gear ratios, 4 engine speeds and 3 slips make 252 cells. Empty items count:
        // the two commas in a row give an empty pitch, and the comma at the end of "10,25," gives
        // a third, empty slip. ASSERT ends the test here, as the loop would compare the wrong
        // grid.
        ASSERT_EQ(cells.size(), 7u * 3u * 4u * 3u);
        std::size_t warnings = 0, errors = 0;
        for (const auto& cell : cells) {
            // The cells carry their inputs as the texts that were given, so "abc", "-0" and the
            // empty text reach the speed command unchanged. Had they been turned into numbers, the
            // warnings could not be compared.
            std::vector<std::string> speedArgs = {"speed",
                                                  "--pitch",
                                                  cell["pitch"].get<std::string>(),
                                                  "--gear",
                                                  cell["gear"].get<std::string>(),
                                                  "--rpm",
                                                  cell["rpm"].get<std::string>(),
                                                  "--slip",
                                                  cell["slip"].get<std::string>()};
            if (cup) {
                // The cup is a flag for the whole table and no axis, so each single run has to
                // repeat it.
                speedArgs.push_back("--cup");
            }
            const SpeedShown shown = speedShown(cli(speedArgs));
            EXPECT_EQ(cell["cup"].get<bool>(), cup);
            EXPECT_EQ(textOf(cell["kmh"]), shown.kmh) << cell.dump();
            EXPECT_EQ(textOf(cell["mph"]), shown.mph) << cell.dump();
            EXPECT_EQ(textOf(cell["kn"]), shown.knots) << cell.dump();
            EXPECT_EQ(textOf(cell["warning"]), shown.warning) << cell.dump();
            EXPECT_EQ(textOf(cell["error"]), shown.error) << cell.dump();
            warnings += shown.warning.empty() ? 0 : 1;
            errors += shown.error.empty() ? 0 : 1;
        }
        // The grid does reach both kinds of report.
        EXPECT_GT(warnings, 0u);
        EXPECT_GT(errors, 0u);
        // Each report has a line of its own on standard error, so a cell with both a warning and
        // an error counts twice.
        EXPECT_EQ(linesOf(table.err).size(), warnings + errors);
    }
}

// 23 in at 5750 rpm: 2.54 * 23 * 60 = 3505.2; * 2875 / 100000 = 100.7745; less 10 % that is
// 90.69705, shown as 90.7 because a trailing zero is not written. Columns are right-aligned to
// their widest text.
TEST(Table, TextLayoutAndRanges) {
    // The range 5500:5750:250 includes its end, which gives two rows. Two units give two blocks
    // over the same grid, in the order of --unit.
    const Outcome run = cli({"table", "--pitch", "21,23", "--rpm", "5500:5750:250", "--gear", "2",
                             "--slip", "10", "--unit", "kmh,kn"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n"
                       "\n"
                       "km/h at gear ratio 2, slip 10 %, no cup\n"
                       "rpm \\ pitch     21     23\n"
                       "       5500  79.21  86.75\n"
                       "       5750  82.81   90.7\n"
                       "\n"
                       "knots at gear ratio 2, slip 10 %, no cup\n"
                       "rpm \\ pitch     21     23\n"
                       "       5500  42.77  46.84\n"
                       "       5750  44.71  48.97\n");
}

TEST(Table, TitleNamesTheGivenTextsWhenCellsUseDifferentValues) {
    // Letters in the pitch stop the conversion before the gear ratio, so
    // that cell runs with the default 2 and the other with 2.07; it is
    // marked as computed from the defaults.
    const Outcome run =
        cli({"table", "--pitch", "abc,21", "--gear", "2.07", "--rpm", "5500", "--unit", "kmh"});
    // The letters are a warning, so the status is 1 although each cell has a speed.
    EXPECT_EQ(run.status, 1);
    // The marked cell uses neither the given gear ratio nor the given 5500 rpm: 2.54 * 19 * 60 =
    // 2895.6; * (1000 / 2) / 100000 = 14.478, shown as 14.48. The other cell is 3200.4 * 5500 /
    // 2.07 / 100000 = 85.03.
    EXPECT_EQ(run.out, "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n"
                       "\n"
                       "km/h at gear ratio 2.07, slip 0 %, no cup\n"
                       "rpm \\ pitch     abc     21\n"
                       "       5500  14.48*  85.03\n"
                       "* an input is no number: defaults stand in from it on, as in the window\n");
}

// One --rpm holds a range and a single item, and a second --rpm adds to the same axis after them:
// 4000, 4500, 5000, 5600, 6000.
TEST(Table, ListsMixTextsAndRanges) {
    const Outcome run = cli({"table", "--pitch", "0.7:1:0.1", "--rpm", "4000:5000:500,5600",
                             "--rpm", "6000", "--unit", "kn", "--format", "csv"});
    std::vector<std::string> cells;
    for (const auto& line : linesOf(run.out)) {
        // Cuts a line off before its slip of 0 and its cup of false, which leaves pitch, gear
        // ratio and engine speed. The heading has no such part, so find gives npos and substr
        // keeps the line whole.
        cells.push_back(line.substr(0, line.find(",0,false")));
    }
    // Pitch changes fastest, engine speed after it: 4 pitches times 5 engine speeds, 20 lines
    // below the heading. The gear ratio that was not given is written as 0, the content of a fresh
    // field, and not as the default that the calculation uses.
    const std::vector<std::string> expected = {"pitch,gear,rpm,slip,cup,kn,warning,error",
                                               "0.7,0,4000",
                                               "0.8,0,4000",
                                               "0.9,0,4000",
                                               "1,0,4000",
                                               "0.7,0,4500",
                                               "0.8,0,4500",
                                               "0.9,0,4500",
                                               "1,0,4500",
                                               "0.7,0,5000",
                                               "0.8,0,5000",
                                               "0.9,0,5000",
                                               "1,0,5000",
                                               "0.7,0,5600",
                                               "0.8,0,5600",
                                               "0.9,0,5600",
                                               "1,0,5600",
                                               "0.7,0,6000",
                                               "0.8,0,6000",
                                               "0.9,0,6000",
                                               "1,0,6000"};
    EXPECT_EQ(cells, expected);
}

// Each range value is FROM + i * STEP in the extended format: in doubles,
// -1.7 + 6 * 0.3 was 0.0999999999999999.
TEST(Table, RangesStepInTheExtendedFormat) {
    // The range reaches its end: -1.7 + 7 * 0.3 = 0.4, so there are eight slips.
    const Outcome run = cli({"table", "--pitch", "21", "--rpm", "5500", "--gear", "2", "--slip",
                             "-1.7:0.4:0.3", "--unit", "kmh", "--format", "csv"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> slips;
    for (const auto& line : linesOf(run.out)) {
        std::istringstream fields(line);
        std::string slip;
        // Slip is the fourth column. Each getline overwrites the same string, so the fourth field
        // is what remains. Splitting at bare commas works because no number here contains one; the
        // heading takes the same path and gives the first entry, "slip".
        for (int i = 0; i < 4; ++i) {
            std::getline(fields, slip, ',');
        }
        slips.push_back(slip);
    }
    const std::vector<std::string> expected = {"slip", "-1.7", "-1.4", "-1.1", "-0.8",
                                               "-0.5", "-0.2", "0.1",  "0.4"};
    EXPECT_EQ(slips, expected);
}

TEST(Table, CsvMarkdownAndCommaLists) {
    // With a decimal comma the list items are separated by semicolons: "5500;5750" is two engine
    // speeds, while "2,07" is one gear ratio.
    const Outcome csv = cli({"table", "--pitch", "21", "--rpm", "5500;5750", "--gear", "2,07",
                             "--slip", "x", "--unit", "kmh", "--format", "csv"},
                            ',');
    EXPECT_EQ(csv.status, 1);
    // Fields that contain the separator are quoted, here the gear ratio and the speeds. The
    // letters stand in the slip, so pitch, gear ratio and engine speed keep their given values and
    // the speed is the one without slip: 3200.4 * 5750 / 2.07 / 100000 = 88.9.
    EXPECT_EQ(csv.out, "pitch,gear,rpm,slip,cup,kmh,warning,error\n"
                       "21,\"2,07\",5500,x,false,\"85,03\",Bitte Komma benutzen und keine "
                       "buchstaben!! / Use commas and do not use letters,\n"
                       "21,\"2,07\",5750,x,false,\"88,9\",Bitte Komma benutzen und keine "
                       "buchstaben!! / Use commas and do not use letters,\n");
    // Each line on standard error first names the four inputs of its cell, since the same warning
    // comes once per cell.
    EXPECT_EQ(csv.err, "pitch 21, gear 2,07, rpm 5500, slip x: Warning: Bitte Komma benutzen und "
                       "keine buchstaben!! / Use commas and do not use letters\n"
                       "pitch 21, gear 2,07, rpm 5750, slip x: Warning: Bitte Komma benutzen und "
                       "keine buchstaben!! / Use commas and do not use letters\n");

    // The two --pitch options are not neighbours, yet they fill one axis in the order given: the
    // range first, then 1e300.
    const Outcome markdown = cli({"table", "--pitch", "0.7:1:0.1", "--rpm", "1e300", "--pitch",
                                  "1e300", "--unit", "mph", "--format", "markdown", "--cup"});
    // Failed cells show the error text in place of a speed, and they fail in two ways. Up to 1 in
    // the speed still fits a double but is too large to round. With 1e300 in the product 1.524E302
    // * 5E299 / 100000 leaves the double range.
    EXPECT_EQ(markdown.out,
              "**mph at gear ratio 2, slip 0 %, with cup**\n\n"
              "| rpm \\ pitch | 0.7 | 0.8 | 0.9 | 1 | 1e300 |\n"
              "|---:|---:|---:|---:|---:|---:|\n"
              "| 1e300 | Invalid floating point operation. | Invalid floating point operation. | "
              "Invalid floating point operation. | Invalid floating point operation. | Floating "
              "point overflow. |\n");
}

// A German spreadsheet reads "85,03" between semicolons as one number.
TEST(Table, CsvSeparatorSemicolonLeavesDecimalCommasBare) {
    const Outcome csv = cli({"table", "--pitch", "21", "--rpm", "5500;5750", "--gear", "2,07",
                             "--unit", "kmh", "--format", "csv", "--csv-separator", ";"},
                            ',');
    EXPECT_EQ(csv.status, 0);
    // No field contains a semicolon, so nothing is quoted. Warning and error are empty but keep
    // their columns, hence the two semicolons at the end of a line.
    EXPECT_EQ(csv.out, "pitch;gear;rpm;slip;cup;kmh;warning;error\n"
                       "21;2,07;5500;0;false;85,03;;\n"
                       "21;2,07;5750;0;false;88,9;;\n");
    EXPECT_EQ(csv.err, "");

    // The argument is the two characters backslash and t, which the command reads as a tab; a
    // shell user need not type a real one.
    const Outcome tab = cli({"table", "--pitch", "21", "--rpm", "5500", "--gear", "2", "--slip",
                             "10", "--unit", "kn", "--format", "csv", "--csv-separator", "\\t"});
    EXPECT_EQ(tab.out, "pitch\tgear\trpm\tslip\tcup\tkn\twarning\terror\n"
                       "21\t2\t5500\t10\tfalse\t42.77\t\t\n");
}

// A line break inside an item would end the table's row.
TEST(Table, MarkdownItemsKeepTheirRowOnOneLine) {
    // The line breaks differ on purpose: \n and \r\n inside pitches, and a \n at the end of the
    // engine speed. A \r\n must become one <br>, not two.
    const Outcome run = cli({"table", "--pitch", "2\n1,2\r\n2", "--rpm", "5500\n", "--unit", "kmh",
                             "--format", "markdown"});
    const auto lines = linesOf(run.out);
    // The indexes 2 and 4 below need at least five lines, so the test ends here with the output
    // shown if there are fewer.
    ASSERT_GE(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[2], "| rpm \\ pitch | 2<br>1 | 2<br>2 |");
    // Only the start of the row is compared; the speeds after it are not what this test is about.
    EXPECT_EQ(lines[4].rfind("| 5500<br> | ", 0), 0u) << lines[4];
    EXPECT_EQ(lines.size(), 7u) << run.out; // title, blank, head, rule, row, blank, note
}

// Checks two things for each set of runs: the closing slip is the slip of the mean speed, and each
// run's line shows the same as a command with that run alone.
TEST(Slip, TwoWayRunsGiveTheSlipOfTheMean) {
    // Runs at v - c and v + c with an exact mean v; the slips of v are the
    // worked examples (theoretical speed 88.011, or 92.211 with cup).
    const struct {
        const char* why;
        // Pairs of --gps and a speed, with --cup last if it is there. The loop over the pairs and
        // the check of args.back() rely on that order.
        std::vector<std::string> args;
        // For a mean of 40: (88.011 - 40) * 100 / 88.011 = 54.55, and with the cup (92.211 - 40) *
        // 100 / 92.211 = 56.62. A mean of 90 is faster than the theoretical speed and gives a
        // negative slip, -2.26.
        const char* slipOfMean;
    } rows[] = {
        {"current 2.5", {"--gps", "37.5", "--gps", "42.5"}, "54.55"},
        {"current 2.5 with cup", {"--gps", "42.5", "--gps", "37.5", "--cup"}, "56.62"},
        {"faster than theory", {"--gps", "86", "--gps", "94"}, "-2.26"},
        {"mean 79.2", {"--gps", "78.7", "--gps", "79.7"}, "10.01"},
        {"three runs", {"--gps", "39", "--gps", "40.25", "--gps", "40.75"}, "54.55"},
    };
    for (const auto& row : rows) {
        // These are seven arguments, and the single runs below copy exactly this part.
        std::vector<std::string> args = {"slip", "--pitch", "21", "--gear", "2", "--rpm", "5500"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.status, 0) << row.why;
        const auto lines = linesOf(run.out);
        ASSERT_GE(lines.size(), 2u) << row.why;
        EXPECT_EQ(lines.back(), std::string("real slip    ") + row.slipOfMean + " %") << row.why;
        // Each run's slip is what one run alone gives.
        std::size_t runs = 0;
        // Steps through the pairs. The bound i + 1 keeps the speed's index in range and leaves out
        // a --cup at the end: with five arguments the loop stops at i = 4.
        for (std::size_t i = 0; i + 1 < row.args.size(); i += 2) {
            if (row.args[i] != "--gps") {
                continue;
            }
            std::vector<std::string> one(args.begin(), args.begin() + 7);
            one.insert(one.end(), {"--gps", row.args[i + 1]});
            // The cup raises the theoretical speed and with it the slip, so the single run needs
            // the flag too.
            if (args.back() == "--cup") {
                one.push_back("--cup");
            }
            const auto alone = linesOf(cli(one).out);
            // One run alone prints five lines; the GPS speed is in the fourth and the slip in the
            // fifth.
            ASSERT_EQ(alone.size(), 5u);
            ++runs;
            // Three lines of inputs come first, so run 1 is at index 3. Its line is put together
            // from the single run's texts after column 13, for example "run 1        37.5 km/h,
            // real slip 57.39 %".
            EXPECT_EQ(lines[2 + runs], "run " + std::to_string(runs) + "        " +
                                           alone[3].substr(13) + ", real slip " +
                                           alone[4].substr(13))
                << row.why;
        }
    }
}

// From run 100 on the label is wider, and the speeds stay in one column.
TEST(Slip, ManyRunsKeepTheirColumn) {
    std::vector<std::string> args = {"slip", "--pitch", "21", "--gear", "2", "--rpm", "5500"};
    for (int i = 0; i < 120; ++i) {
        args.insert(args.end(), {"--gps", "40"});
    }
    const Outcome run = cli(args);
    EXPECT_EQ(run.status, 0);
    const auto lines = linesOf(run.out);
    // Three lines of inputs, one line for each run, and two closing lines.
    ASSERT_EQ(lines.size(), 3u + 120u + 2u);
    // 9 and 10, and 99 and 100, are the places where the number gets a digit longer; 1 and 120 are
    // the ends of the list.
    for (const std::size_t n : {1u, 9u, 10u, 99u, 100u, 120u}) {
        // "run ", the number and the blanks make 13 characters together: run 1 is followed by
        // eight blanks, run 10 by seven and run 100 by six.
        EXPECT_EQ(lines[2 + n], "run " + std::to_string(n) +
                                    std::string(9 - std::to_string(n).size(), ' ') +
                                    "40 km/h, real slip 54.55 %");
    }
}

// With one --gps there are no run lines; the GPS speed and its slip stand alone, (88.011 - 40) *
// 100 / 88.011 = 54.55.
TEST(Slip, OneRunIsUnchanged) {
    const Outcome run =
        cli({"slip", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--gps", "40"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pitch        21 in\ngear ratio   2\nengine speed 5500 rpm\n"
                       "GPS speed    40 km/h\nreal slip    54.55 %\n");
}

// solve works out the one value of the five that is missing. The result is printed with up to 15
// digits and not rounded to two decimals as the speed and slip commands do.
TEST(Solve, PrintsTheUnknownWithItsWarningOrFailure) {
    // In the second row the cup's 4.2 counts for the speed but not for the base of the slip:
    // 88.011 + 4.2 - 2 = 90.211 is lost, and 90.211 * 100 / 88.011 = 102.4997. The result is still
    // printed, together with the warning.
    const struct {
        const char* why;
        std::vector<std::string> args;
        int status;
        // On success this is the result. After a failure it is the last of the echoed inputs, as
        // in the third row, where no pitch follows the speed.
        const char* lastLine;
        const char* err;
    } rows[] = {
        {"slip of a measured speed",
         {"--pitch", "21", "--gear", "2", "--rpm", "5600", "--kmh", "72"},
         0,
         "slip         19.6529005302909 %",
         ""},
        {"slip above 100 is shown with a warning",
         {"--pitch", "21", "--gear", "2", "--rpm", "5500", "--kmh", "2", "--cup"},
         1,
         "slip         102.499687539058 %",
         "Warning: slip 102.499687539058 % lies outside 0 to 100 %\n"},
        {"slip 100 leaves nothing to divide by",
         {"--gear", "2", "--rpm", "5500", "--slip", "100", "--kmh", "79.21"},
         1,
         "speed        79.21 km/h",
         "Error: Floating point division by zero.\n"},
        {"without a speed it is the speed command",
         {"--pitch", "21", "--gear", "2", "--rpm", "5500", "--slip", "10"},
         0,
         "             42.77 knots",
         ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"solve"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.status, row.status) << row.why;
        EXPECT_EQ(linesOf(run.out).back(), row.lastLine) << row.why;
        // The whole of standard error is compared, so the rows with an empty text also check that
        // nothing was reported.
        EXPECT_EQ(run.err, row.err) << row.why;
    }
}

// 21 in at 5600 rpm and 72 km/h on 2:1: theoretical 3200.4 * 2800 / 100000 =
// 89.6112, slip 17.6112 * 100 / 89.6112 = 19.65 %; 117600 / 20 = 5880 rpm is
// the nearest to 5750 in the band's upper half.
TEST(Advise, TextShowsTheMeasurementAndEveryCandidate) {
    // Uses a band of 5000 to 6000 rpm, whose three-quarter point 5750 is the engine speed aimed
    // at. 5880 is 130 away from it and the present 5600 is 150 away, so 20 in wins over 21 in.
    const Outcome run = cli({"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps",
                             "72", "--band", "5000:6000"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The candidates run from four inches below the present pitch to four above. Whether one is in
    // the band goes by the pitch ratio column. Pitch times engine speed stays 117600 there, so at
    // the same slip the speed stays 72 in each row.
    EXPECT_EQ(run.out, "pitch        21 in\n"
                       "gear ratio   2\n"
                       "engine speed 5600 rpm\n"
                       "GPS speed    72 km/h\n"
                       "rated band   5000 to 6000 rpm\n"
                       "real slip    19.65 %\n"
                       "recommended  20 in\n"
                       "\n"
                       "pitch in  rpm by pitch ratio  rpm by rule of thumb  in band  km/h\n"
                       "      17             6917.65                  6600       no    72\n"
                       "      18             6533.33                  6350       no    72\n"
                       "      19             6189.47                  6100       no    72\n"
                       "      20                5880                  5850      yes    72  "
                       "recommended\n"
                       "      21                5600                  5600      yes    72\n"
                       "      22             5345.45                  5350      yes    72\n"
                       "      23             5113.04                  5100      yes    72\n"
                       "      24                4900                  4850       no    72\n"
                       "      25                4704                  4600       no    72\n");
}

// Over-revving and lugging are warnings (exit 1) in every format; JSON
// carries the warning too. 19 in at 6400 rpm: 121600 / 21 = 5790.48.
TEST(Advise, JsonCsvAndWarnings) {
    // Kept as a base for two runs: the JSON run adds options to a copy, and the CSV run also
    // replaces the engine speed.
    const std::vector<std::string> over = {"advise", "--pitch", "19", "--gear", "2",        "--rpm",
                                           "6400",   "--gps",   "70", "--band", "5000:6000"};
    auto args = over;
    args.insert(args.end(), {"--format", "json"});
    const Outcome json = cli(args);
    EXPECT_EQ(json.status, 1);
    // One line for the whole run: the warning is about the measured engine speed and is not
    // repeated for the candidates.
    EXPECT_EQ(linesOf(json.err).size(), 1u);
    EXPECT_NE(json.err.find("Warning: the engine runs above its rated band"), std::string::npos);
    const auto answer = nlohmann::json::parse(json.out);
    // 2.54 * 19 * 60 = 2895.6; * 3200 / 100000 = 92.6592; (92.6592 - 70) * 100 / 92.6592 = 24.45.
    // In this format the figures are JSON numbers, unlike the strings in the table's cells.
    EXPECT_EQ(answer["slip"], 24.45);
    EXPECT_NE(answer["warning"].get<std::string>().find("over-revving"), std::string::npos);
    ASSERT_EQ(answer["candidates"].size(), 9u);
    // The candidates start at 19 - 4 = 15 in, so index 6 is 21 in. By the rule of thumb it gives
    // 6400 - 2 * 250 = 5900.
    const auto& best = answer["candidates"][6];
    EXPECT_EQ(best["pitch"], 21);
    EXPECT_EQ(best["rpm_proportional"], 5790.48);
    EXPECT_EQ(best["rpm_rule_of_thumb"], 5900);
    EXPECT_EQ(best["in_band"], true);
    EXPECT_EQ(best["speed_kmh"], 70);
    EXPECT_EQ(best["recommended"], true);
    // The members in the order of the columns.
    EXPECT_EQ(
        json.out.rfind(R"({"slip":24.45,"candidates":[{"pitch":15,"rpm_proportional":8106.67,)"
                       R"("rpm_rule_of_thumb":7400.0,"in_band":false,"speed_kmh":70.0,)"
                       R"("recommended":false},)",
                       0),
        0u)
        << json.out;

    args = over;
    // Element 6 is the value after --rpm. 4600 lies below the band, where 6400 was above it, so
    // the other warning is due.
    args[6] = "4600";
    args.insert(args.end(), {"--format", "csv", "--cup"});
    const Outcome csv = cli(args, ',');
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.err.find("Warning: the engine stays below its rated band at full throttle "
                           "(lugging), which harms it most"),
              std::string::npos);
    const auto lines = linesOf(csv.out);
    // The heading and nine candidates.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "pitch,rpm_proportional,rpm_rule_of_thumb,in_band,speed_kmh,recommended");
    // 87400 / 15 = 5826.67; 4600 + 4 * 200 with the cup.
    EXPECT_EQ(lines[1].rfind("15,\"5826,67\",5400,true,\"", 0), 0u) << lines[1];
    // The last column is the recommendation. 15 in gives 5826.67, which is 76.67 from 5750; the
    // next pitch, 16 in, gives 87400 / 16 = 5462.5 and falls below the band's upper half.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), ",true") << lines[1];

    // A band that a candidate reaches but only in its lower half: 117600 / 22 = 5345.45 lies
    // between 5300 and the middle, 5400. The present 21 in stays at 5600, above the band.
    const Outcome none = cli({"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps",
                              "72", "--band", "5300:5500", "--format", "json"});
    const auto parsed = nlohmann::json::parse(none.out);
    // Index 5 is 17 + 5 = 22 in.
    EXPECT_EQ(parsed["candidates"][5]["in_band"], true);
    for (const auto& candidate : parsed["candidates"]) {
        // Being in the band is not enough for a recommendation, so there may be none. Code that
        // reads the answer must not count on finding one.
        EXPECT_EQ(candidate["recommended"], false);
    }
}

// A gear ratio given as 0 is not replaced by the default 2, and the division fails as in the
// window.
TEST(Advise, DivisionByZeroIsTheWindowsErrorText) {
    const Outcome run = cli({"advise", "--pitch", "21", "--gear", "0", "--rpm", "5600", "--gps",
                             "72", "--band", "5000:6000"});
    EXPECT_EQ(run.status, 1);
    // Nothing is printed before the calculation has succeeded, unlike solve, which shows its
    // inputs and then fails.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: Floating point division by zero.\n");
}

// Goes through mistakes of many kinds: unknown or repeated options, values out of range, options
// that exclude each other or do not fit the command or source, and missing ones. Each has to be
// found before the command writes output.
TEST(Options, MalformedOnesExit2WithOneLineNamingTheOption) {
    const struct {
        // The complete command line. It goes to runCli as it stands, because the rows about
        // --decimal-separator would clash with the one that the cli helper adds.
        std::vector<std::string> args;
        // A part of the message that must appear. Often it is just the option's name; where the
        // same option can be refused for several reasons, it is the wording that tells them apart.
        const char* option;
    } rows[] = {
        {{"table", "--unit", "mps"}, "--unit"},
        {{"table", "--rpm", "4000:6000:0"}, "--rpm"},
        {{"table", "--rpm", "4000:6000:-250"}, "--rpm"},
        {{"table", "--rpm", "6000:4000:250"}, "--rpm"},
        {{"table", "--rpm", "4000:x:250"}, "--rpm"},
        {{"table", "--pitch", "17:25"}, "--pitch"},
        {{"table", "--pitch", "1:100:1", "--rpm", "1:101:1"}, "--max-cells"},
        {{"table", "--rpm", "0:1e300:1"}, "--max-cells"},
        {{"table", "--max-cells", "0"}, "--max-cells"},
        {{"table", "--max-cells", "12x"}, "--max-cells"},
        {{"table", "--format", "xml"}, "--format"},
        {{"table", "--gps", "40"}, "--gps"},
        {{"table", "--csv-separator", ";"}, "--csv-separator goes with --format csv"},
        {{"table", "--format", "csv", "--csv-separator", "x"}, "--csv-separator"},
        {{"table", "--format", "csv", "--csv-separator", ";;"}, "--csv-separator"},
        {{"table", "--format", "csv", "--csv-separator", "\""}, "--csv-separator"},
        {{"table", "--format", "csv", "--csv-separator", ""}, "--csv-separator"},
        {{"speed", "--pitch", "21", "--pitch", "23"}, "--pitch"},
        {{"speed", "--pitch"}, "--pitch"},
        {{"speed", "--bogus", "1"}, "--bogus"},
        {{"speed", "--unit", "kmh"}, "--unit"},
        {{"slip", "--gps", "40", "--gps", "x"}, "--gps"},
        {{"solve", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--kmh", "7", "--mph", "4"},
         "--mph"},
        {{"solve", "--pitch", "21", "--kmh", "70"}, "--gear"},
        {{"solve", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--slip", "9", "--kn", "4"},
         "--slip"},
        {{"solve", "--pitch", "abc", "--gear", "2", "--rpm", "5500", "--kmh", "70"}, "--pitch"},
        {{"--decimal-separator", "5", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", "e", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", "E", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", "-", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", "+", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", " ", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", ",,", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", "", "speed"}, "--decimal-separator"},
        {{"--decimal-separator", ":", "table"}, "--decimal-separator ':' marks a range"},
        {{"--decimal-separator", ";", "table"}, "--decimal-separator ';' separates list items"},
        {{"--decimal-separator", ",", "speed", "--decimal-separator", "."},
         "--decimal-separator is given more than once"},
        {{"--decimal-separator", ",", "--decimal-separator", ",", "speed"},
         "--decimal-separator is given more than once"},
        {{"speed", "--decimal-separator"}, "--decimal-separator needs a value"},
        {{"live", "file:run.nmea", "--pitch", "21", "--gear", "2", "--publish"}, "--publish"},
        {{"live", "tcp://boat:10110", "--pitch", "21", "--gear", "2", "--publish"}, "--publish"},
        {{"live", "--request-access", "udp://:10110"}, "--request-access"},
        {{"live", "--request-access", "ws://boat:3000", "--pitch", "21"}, "--pitch"},
        {{"live", "--request-access", "ws://boat:3000", "--duration", "0"}, "--duration"},
        {{"advise", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band", "5000:6000"},
         "--pitch"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72"}, "--band"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "x", "--band",
          "5000:6000"},
         "--gps"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "5000-6000"},
         "--band"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "5000:6000:7000"},
         "--band"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "6000:5000"},
         "--band"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "5000:x"},
         "--band"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "5000:6000", "--format", "markdown"},
         "--format"},
        {{"advise", "--pitch", "21", "--gear", "2", "--rpm", "5600", "--gps", "72", "--band",
          "5000:6000", "--slip", "10"},
         "--slip"},
        {{"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--idle", "0"}, "--idle"},
        {{"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--connect-timeout", "1.5"},
         "--connect-timeout"},
        // The certificate options: wss:// only, one of the two, a file to read.
        {{"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--trust-on-first-use"},
         "--trust-on-first-use goes with a wss:// server only"},
        {{"live", "file:run.nmea", "--pitch", "21", "--gear", "2", "--ca-file", "ca.pem"},
         "--ca-file goes with a wss:// server only"},
        {{"live", "wss://boat:3443", "--pitch", "21", "--gear", "2", "--ca-file",
          "/nonexistent/ca.pem"},
         "--ca-file: cannot read /nonexistent/ca.pem"},
        {{"live", "wss://boat:3443", "--pitch", "21", "--gear", "2", "--ca-file", "ca.pem",
          "--trust-on-first-use"},
         "--ca-file and --trust-on-first-use exclude each other"},
        {{"live", "--request-access", "ws://boat:3000", "--trust-on-first-use"},
         "--trust-on-first-use goes with a wss:// server only"},
    };
    // Two rows show how solve counts its inputs: with only pitch and speed given it asks for
    // --gear, and with all five given it names --slip, since nothing is left to work out. The grid
    // 1:100:1 by 1:101:1 has 100 * 101 = 10100 cells and is refused under the default limit.
    for (const auto& row : rows) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCli(row.args, in, out, err);
        const std::string message = err.str();
        EXPECT_EQ(status, 2) << message;
        // Standard output stays empty, so a command must check its options before it writes a
        // heading.
        EXPECT_EQ(out.str(), "") << message;
        // Exactly one line break, and the next check finds it at the end: together they make the
        // message one complete line.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.back(), '\n') << message;
        EXPECT_NE(message.find(row.option), std::string::npos) << message;
    }
}

#ifndef _WIN32 // no setenv
// A server with security off takes slip values without a token: --publish
// without one goes on to connect (here to nothing), no usage error.
TEST(Options, PublishWithoutATokenTriesWithoutOne) {
    ::unsetenv("VELKARO_SIGNALK_TOKEN");
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/velkaro-test", 1);
    // Nothing is expected to listen on port 1 of the own machine, and the timeout of one second
    // bounds the wait. The environment set above keeps a token of the user's from being found.
    const auto run = cli({"live", "ws://127.0.0.1:1", "--pitch", "21", "--gear", "2", "--publish",
                          "--connect-timeout", "1"});
    // Status 3 and not 2 shows that the command line was accepted and the attempt to connect
    // failed.
    EXPECT_EQ(run.status, 3) << run.err;
    // The reason after the last colon comes from the system and is left open. A build without the
    // network also passes, as its message starts the same way and its status is 3 too.
    EXPECT_NE(run.err.find("cannot reach ws://127.0.0.1:1: "), std::string::npos) << run.err;
}
#endif

// The counterpart to the refused separators above: a character is accepted if it cannot be taken
// for a part of a number, such as a digit, a sign or the e of an exponent.
TEST(Options, SeparatorsThatCanBeOne) {
    for (const char* separator : {",", ".", "'", "/"}) {
        std::istringstream in;
        std::ostringstream out, err;
        // The pitch 21 contains no separator, so the same command line suits each of them, and
        // status 0 means there was no warning either.
        EXPECT_EQ(
            runCli({"--decimal-separator", separator, "speed", "--pitch", "21"}, in, out, err), 0)
            << separator << err.str();
    }
}

// Texts from the command line come back in messages. A raw escape sequence would act on the
// terminal and a raw line break would split the message, so both are written out as visible
// characters.
TEST(Options, ControlCharactersInEchoedInputAreEscaped) {
    const struct {
        std::vector<std::string> args;
        const char* err;
    } rows[] = {
        {{"speed", "--bogus\x1b[2J\n"},
         "velkaro-cli: unknown option --bogus\\x1b[2J\\n (see 'velkaro-cli --help')\n"},
        {{"solve", "--pitch", "2\a1", "--gear", "2", "--rpm", "5500", "--kmh", "70"},
         "velkaro-cli: --pitch '2\\x071' is no number (see 'velkaro-cli solve --help')\n"},
        {{"replay", "\xC2\x9B"
                    "5m"},
         "velkaro-cli replay: cannot open \\u009b5m: No such file or directory\n"},
        {{"replay", ""}, "velkaro-cli replay: the file name is empty\n"},
    };
    for (const auto& row : rows) {
        std::istringstream in;
        std::ostringstream out, err;
        runCli(row.args, in, out, err);
        // The whole text is compared, which also shows that the escaping leaves ordinary
        // characters alone and that an empty file name has a message of its own.
        EXPECT_EQ(err.str(), row.err);
    }
}

// An engine id or source name from a server is shown, never obeyed: in the
// text lines, the JSON and the summary on standard error.
TEST(Live, ControlCharactersFromTheSourceAreEscaped) {
    // The control characters sit in two places that a server chooses: the source name of the speed
    // and the engine id within a path.
    const std::string path = ::testing::TempDir() + "velkaro-live-escapes.json";
    {
        // The inner block closes the file at its end, so that the recording is completely written
        // before the command opens it.
        std::ofstream file(path);
        file << R"({"updates":[{"$source":"gps\u001b]0;x\u0007","timestamp":)"
             << R"("2026-12-15T10:00:00Z","values":[{"path":"navigation.speedOverGround",)"
             << R"("value":10}]}]})"
             << "\n"
             << R"({"updates":[{"$source":"e","timestamp":"2026-12-15T10:00:00.5Z","values":)"
             << R"([{"path":"propulsion.p\u009b2J\u007f.revolutions","value":75}]}]})"
             << "\n";
    }
    const auto text = cli({"live", "file:" + path, "--pitch", "21", "--gear", "2"});
    const auto json =
        cli({"live", "file:" + path, "--pitch", "21", "--gear", "2", "--format", "json"});
    // Removed before the ASSERT below, which would leave the test and the file behind.
    std::remove(path.c_str());
    ASSERT_EQ(text.status, 0) << text.err;
    // Both streams in both formats are searched for the raw bytes of bell, escape and delete.
    for (const std::string& shown : {text.out, text.err, json.out, json.err}) {
        EXPECT_EQ(shown.find_first_of("\x07\x1b\x7f"), std::string::npos) << shown;
        // U+009B takes two bytes in UTF-8, so it is looked for as a string and not in the set of
        // single characters above.
        EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
    }
    EXPECT_NE(text.out.find("engine p\\u009b2J\\x7f "), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("source speed: gps\\x1b]0;x\\x07 (used)"), std::string::npos)
        << text.err;
    EXPECT_NE(json.out.find(R"("engine": "p\u009b2J\u007f")"), std::string::npos) << json.out;
}

#ifndef _WIN32
// A token file others may read draws a warning naming its mode; it is only
// read, not changed.
TEST(Live, ATokenFileOpenToOthersIsNamed) {
    // mkdtemp replaces the six X in place, so it needs a writable string, and afterwards folder
    // holds the real name. The mode 0700 matters below: a folder open to others draws a warning of
    // its own.
    std::string folder = ::testing::TempDir() + "velkaro-live-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr); // mode 0700
    const std::string recording = folder + "/run.nmea";
    const std::string token = folder + "/token";
    // The stream is a temporary that ends with the statement, so the file is closed and complete
    // at once. The same goes for the token file.
    std::ofstream(recording) << "$ERRPM,E,1,5500,,A*41\n";
    std::ofstream(token) << "secret\n";
    const struct {
        mode_t mode;
        // Null means that no warning at all may appear.
        const char* warning;
    } rows[] = {
        {0644, "is readable by others (mode 0644)"},
        {0640, "is readable by others (mode 0640)"},
        {0600, nullptr},
    };
    for (const auto& row : rows) {
        ::chmod(token.c_str(), row.mode);
        const auto run = cli(
            {"live", "file:" + recording, "--pitch", "21", "--gear", "2", "--token-file", token});
        EXPECT_EQ(run.status, 0) << run.err;
        // The token's content must not turn up on standard error, even when the message is about
        // its file.
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
        if (row.warning) {
            EXPECT_NE(run.err.find("velkaro-cli live: warning: " + token + " " + row.warning),
                      std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
        }
        struct stat info {};
        ::stat(token.c_str(), &info);
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, row.mode) << "left as it was";
    }
    ::chmod(folder.c_str(), 0770);
    // The token file has mode 0600 from the last row, so the warning can only come from the
    // folder. If the order of the rows changes, this run needs its own chmod.
    const auto open =
        cli({"live", "file:" + recording, "--pitch", "21", "--gear", "2", "--token-file", token});
    EXPECT_NE(open.err.find("velkaro-cli live: warning: " + folder +
                            " is writable by others (mode 0770)"),
              std::string::npos)
        << open.err;
    // The files go first, because rmdir removes only an empty folder.
    std::remove(recording.c_str());
    std::remove(token.c_str());
    ::rmdir(folder.c_str());
}
#endif

// Standard output whose writes fail the way memory running out does.
class OutOfMemoryOutput : public std::streambuf {
  protected:
    // The buffer has no room of its own, so the first character written already calls overflow and
    // throws.
    int_type overflow(int_type) override { throw std::bad_alloc(); }
};

// Checks that runCli turns std::bad_alloc into a message and a status instead of letting it out to
// the caller.
TEST(Options, OutOfMemoryIsOneLineAndExitOne) {
    OutOfMemoryOutput buffer;
    std::ostream out(&buffer);
    // Without this mask an ostream catches what its buffer throws and only sets badbit. With it
    // the original std::bad_alloc is thrown again and reaches the command.
    out.exceptions(std::ios::badbit); // let the failure through, as a real one would come
    std::istringstream in;
    std::ostringstream err;
    EXPECT_EQ(runCli({"speed", "--pitch", "21"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "velkaro-cli: out of memory\n");
}

// Input whose reading fails the way memory running out does.
class OutOfMemoryInput : public std::streambuf {
  protected:
    // There is nothing buffered, so the first read calls underflow and throws.
    int_type underflow() override { throw std::bad_alloc(); }
};

// The test sets no exception mask on the input, and a stream by itself would only note badbit. The
// answer must still be lack of memory with status 1, not the "cannot be read" with status 2 that a
// folder gives.
TEST(Options, OutOfMemoryReadingReplayInputIsOneLineAndExitOne) {
    OutOfMemoryInput buffer;
    std::istream in(&buffer);
    std::ostringstream out, err;
    // replay without a file name reads the stream passed as standard input.
    EXPECT_EQ(runCli({"replay"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "velkaro-cli: out of memory\n");
}

// A live recording that cannot be read: exit 3 and the system's reason.
TEST(Options, AnUnreadableLiveFileExits3WithTheReason) {
    // The temporary folder serves twice: as a path that exists but is no file, and as the parent
    // of a folder that must not exist.
    const std::string folder = ::testing::TempDir();
    const struct {
        std::string path;
        const char* reason;
    } rows[] = {
        {folder, "Is a directory"},
        {folder + "/velkaro-missing/run.nmea", "No such file or directory"},
    };
    for (const auto& row : rows) {
        const Outcome run = cli({"live", "file:" + row.path, "--pitch", "21", "--gear", "2"});
        EXPECT_EQ(run.status, 3) << row.path;
        EXPECT_EQ(run.out, "") << row.path;
        // The line names the path as it was given, without file:, and ends with the system's own
        // text for the error.
        EXPECT_EQ(run.err, "velkaro-cli live: cannot open " + row.path + ": " + row.reason + "\n");
    }
}

#if !VELKARO_LIVE_NETWORK
// A build without the network (WebAssembly, the cross builds) refuses every
// network source and the access request with one line and exit 3, before
// anything is read.
TEST(Options, ABuildWithoutTheNetworkRefusesNetworkSources) {
    // Each kind of network address occurs once with ordinary options, and the access request once
    // more, since it takes another way through the command.
    const struct {
        std::vector<std::string> args;
        std::string source;
    } rows[] = {
        {{"live", "ws://127.0.0.1:3000", "--pitch", "21", "--gear", "2"}, "ws://127.0.0.1:3000"},
        {{"live", "wss://boat.local:3443", "--pitch", "21", "--gear", "2"},
         "wss://boat.local:3443"},
        {{"live", "tcp://127.0.0.1:10110", "--pitch", "21", "--gear", "2"},
         "tcp://127.0.0.1:10110"},
        {{"live", "udp://:10110", "--pitch", "21", "--gear", "2"}, "udp://:10110"},
        {{"live", "ws://127.0.0.1:3000", "--request-access"}, "ws://127.0.0.1:3000"},
    };
    for (const auto& row : rows) {
        const Outcome run = cli(row.args);
        // The command lines are correct, so the status is 3 for a source out of reach and not 2
        // for a mistake.
        EXPECT_EQ(run.status, 3) << row.source;
        EXPECT_EQ(run.out, "") << row.source;
        // The message names the whole source with its scheme and points to file:PATH, the one kind
        // of source that still works.
        EXPECT_EQ(run.err, "velkaro-cli live: cannot reach " + row.source +
                               ": this build reads recordings only (file:PATH)\n");
    }
}
#endif

#ifndef _WIN32
// A folder named as the replay's input: exit 2, whichever standard library
// reads it (Windows opens no folder as a stream and says so).
TEST(Options, AFolderAsTheReplayFileCannotBeRead) {
    const Outcome run = cli({"replay", ::testing::TempDir()});
    // The same folder given to live as a file: source exits with 3; for replay, input that cannot
    // be read counts like a malformed command line.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velkaro-cli replay: the input cannot be read\n");
}
#endif

TEST(Help, NoCommandIsAMistakeWithTheUsageOnStandardError) {
    std::istringstream in;
    std::ostringstream out, err;
    // Called directly, because the cli helper would add --decimal-separator and the list would no
    // longer be empty.
    EXPECT_EQ(runCli({}, in, out, err), 2);
    EXPECT_EQ(out.str(), "");
    // The usage goes to standard error as a message about a mistake; asked for with --help, it
    // goes to standard output.
    EXPECT_EQ(err.str().rfind("Usage: velkaro-cli ", 0), 0u) << err.str();
}

TEST(Help, EachCommandHasItsOwn) {
    for (const char* command : {"speed", "slip", "table", "solve", "advise", "replay"}) {
        const Outcome run = cli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        // The usage line must name the command, so a general help shown in its place would fail
        // here.
        EXPECT_EQ(run.out.rfind(std::string("Usage: velkaro-cli ") + command, 0), 0u) << run.out;
        // The short form has to give the same text as the long one.
        EXPECT_EQ(cli({command, "-h"}).out, run.out) << command;
    }
}

// The list of commands and options comes from their tables; this is the
// text it always was.
TEST(Help, GeneralListsTheCommandsAndOptions) {
    const Outcome run = cli({"--help"});
    EXPECT_EQ(run.status, 0);
    // The whole text is compared, with its line breaks and column widths. A new command or option
    // changes the lists, and this text has to follow.
    EXPECT_EQ(run.out, R"(Usage: velkaro-cli [--decimal-separator C] COMMAND [OPTIONS]

Boat speed and propeller slip, computed exactly as the Velkaro window does.

Commands:
  speed             Boat speed from pitch, gear ratio, engine speed and slip.
  slip              Real propeller slip from GPS-measured speeds.
  table             The speed command over a grid of pitches, engine speeds,
                    gear ratios and slips.
  solve             Any one of pitch, gear ratio, engine speed, slip and speed
                    from the other four.
  advise            Which pitch brings the engine into its rated rpm band at
                    full throttle, from one measured run.
  live SOURCE       Live slip from the boat's instruments: a Signal K server,
                    NMEA 0183 over TCP or UDP, or a recording.
  replay [FILE]     Play JSON Lines of window steps from FILE (or standard
                    input) and print one JSON line of what the window shows
                    after each.

Options:
  --decimal-separator C   Use C instead of the locale's decimal separator.
  --help                  Show this text; after a command, that command's.
  --version               Show the version.

Numbers are written with the decimal separator; a missing value counts as 0,
as in a freshly started window. When the window would show a warning or an
error box, its text goes to standard error and the exit status is 1. A
malformed command line exits with status 2.
)");
    EXPECT_EQ(run.err, "");
}

// A command's help names every option its table gives it, and no other
// (besides the global ones).
TEST(Help, NamesExactlyTheCommandsOptions) {
    // Compares in both directions: first each option in the command's table must occur in its
    // help, then each --name in the help must be in the table or global. An option added in only
    // one of the two places fails.
    for (const CliCommand& command : cliCommands()) {
        const std::string help = command.help;
        // Options with a value and flags are kept apart in the table but look the same in the
        // help, so they are put into one list.
        std::vector<std::string> taken = command.options.values;
        taken.insert(taken.end(), command.options.flags.begin(), command.options.flags.end());
        for (const std::string& option : taken) {
            EXPECT_NE(help.find("--" + option), std::string::npos)
                << command.name << " --" << option;
        }
        // Goes on two characters after each find, just behind the dashes, so the same place is not
        // found again.
        for (std::size_t at = help.find("--"); at != std::string::npos;
             at = help.find("--", at + 2)) {
            // The hyphen belongs to the permitted characters, so "--max-cells" is read as one
            // name. If a name ends the help text, end is npos; the length is then far too large
            // and substr stops at the end of the text.
            const std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
            const std::string named = help.substr(at + 2, end - at - 2);
            // Global options such as --help may be named in a command's help although its own
            // table does not list them.
            const bool global = std::any_of(std::begin(kGlobalOptions), std::end(kGlobalOptions),
                                            [&](const GlobalOption& g) { return named == g.name; });
            EXPECT_TRUE(global || std::find(taken.begin(), taken.end(), named) != taken.end())
                << command.name << " --" << named;
        }
    }
}

TEST(Version, PrintsTheProgramAndItsVersion) {
    const Outcome run = cli({"--version"});
    EXPECT_EQ(run.status, 0);
    // Holds the version number itself, so a new version has to be entered here as well.
    EXPECT_EQ(run.out, "velkaro-cli 1.3\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace velkaro
