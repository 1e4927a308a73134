// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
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

struct Outcome {
    int status = 0;
    std::string out, err;
};

Outcome cli(std::vector<std::string> args, char separator = '.') {
    args.insert(args.begin(), {"--decimal-separator", std::string(1, separator)});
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
    std::string kmh, mph, knots, warning, error;
};

SpeedShown speedShown(const Outcome& run) {
    SpeedShown shown;
    const auto value = [](const std::string& line, const std::string& unit) {
        const std::string text = line.substr(13);
        EXPECT_EQ(text.substr(text.size() - unit.size()), unit) << line;
        return text.substr(0, text.size() - unit.size());
    };
    const auto out = linesOf(run.out);
    if (out.size() == 7) {
        shown.kmh = value(out[4], " km/h");
        shown.mph = value(out[5], " mph");
        shown.knots = value(out[6], " knots");
    }
    for (const auto& line : linesOf(run.err)) {
        if (line.rfind("Warning: ", 0) == 0) {
            shown.warning = line.substr(9);
        } else if (line.rfind("Error: ", 0) == 0) {
            shown.error = line.substr(7);
        } else {
            ADD_FAILURE() << line;
        }
    }
    return shown;
}

std::string textOf(const nlohmann::json& value) {
    return value.is_null() ? "" : value.get<std::string>();
}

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
        ASSERT_EQ(cells.size(), 7u * 3u * 4u * 3u);
        std::size_t warnings = 0, errors = 0;
        for (const auto& cell : cells) {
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
        EXPECT_EQ(linesOf(table.err).size(), warnings + errors);
    }
}

TEST(Table, TextLayoutAndRanges) {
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
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n"
                       "\n"
                       "km/h at gear ratio 2.07, slip 0 %, no cup\n"
                       "rpm \\ pitch     abc     21\n"
                       "       5500  14.48*  85.03\n"
                       "* an input is no number: defaults stand in from it on, as in the window\n");
}

TEST(Table, ListsMixTextsAndRanges) {
    const Outcome run = cli({"table", "--pitch", "0.7:1:0.1", "--rpm", "4000:5000:500,5600",
                             "--rpm", "6000", "--unit", "kn", "--format", "csv"});
    std::vector<std::string> cells;
    for (const auto& line : linesOf(run.out)) {
        cells.push_back(line.substr(0, line.find(",0,false")));
    }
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

TEST(Table, CsvMarkdownAndCommaLists) {
    const Outcome csv = cli({"table", "--pitch", "21", "--rpm", "5500;5750", "--gear", "2,07",
                             "--slip", "x", "--unit", "kmh", "--format", "csv"},
                            ',');
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.out, "pitch,gear,rpm,slip,cup,kmh,warning,error\n"
                       "21,\"2,07\",5500,x,false,\"85,03\",Bitte Komma benutzen und keine "
                       "buchstaben!! / Use commas and do not use letters,\n"
                       "21,\"2,07\",5750,x,false,\"88,9\",Bitte Komma benutzen und keine "
                       "buchstaben!! / Use commas and do not use letters,\n");
    EXPECT_EQ(csv.err, "pitch 21, gear 2,07, rpm 5500, slip x: Warning: Bitte Komma benutzen und "
                       "keine buchstaben!! / Use commas and do not use letters\n"
                       "pitch 21, gear 2,07, rpm 5750, slip x: Warning: Bitte Komma benutzen und "
                       "keine buchstaben!! / Use commas and do not use letters\n");

    const Outcome markdown = cli({"table", "--pitch", "0.7:1:0.1", "--rpm", "1e300", "--pitch",
                                  "1e300", "--unit", "mph", "--format", "markdown", "--cup"});
    EXPECT_EQ(markdown.out,
              "**mph at gear ratio 2, slip 0 %, with cup**\n\n"
              "| rpm \\ pitch | 0.7 | 0.8 | 0.9 | 1 | 1e300 |\n"
              "|---:|---:|---:|---:|---:|---:|\n"
              "| 1e300 | Invalid floating point operation. | Invalid floating point operation. | "
              "Invalid floating point operation. | Invalid floating point operation. | Floating "
              "point overflow. |\n");
}

TEST(Slip, TwoWayRunsGiveTheSlipOfTheMean) {
    // Runs at v - c and v + c with an exact mean v; the slips of v are the
    // worked examples (theoretical speed 88.011, or 92.211 with cup).
    const struct {
        const char* why;
        std::vector<std::string> args;
        const char* slipOfMean;
    } rows[] = {
        {"current 2.5", {"--gps", "37.5", "--gps", "42.5"}, "54.55"},
        {"current 2.5 with cup", {"--gps", "42.5", "--gps", "37.5", "--cup"}, "56.62"},
        {"faster than theory", {"--gps", "86", "--gps", "94"}, "-2.26"},
        {"mean 79.2", {"--gps", "78.7", "--gps", "79.7"}, "10.01"},
        {"three runs", {"--gps", "39", "--gps", "40.25", "--gps", "40.75"}, "54.55"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"slip", "--pitch", "21", "--gear", "2", "--rpm", "5500"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.status, 0) << row.why;
        const auto lines = linesOf(run.out);
        ASSERT_GE(lines.size(), 2u) << row.why;
        EXPECT_EQ(lines.back(), std::string("real slip    ") + row.slipOfMean + " %") << row.why;
        // Each run's slip is what one run alone gives.
        std::size_t runs = 0;
        for (std::size_t i = 0; i + 1 < row.args.size(); i += 2) {
            if (row.args[i] != "--gps") {
                continue;
            }
            std::vector<std::string> one(args.begin(), args.begin() + 7);
            one.insert(one.end(), {"--gps", row.args[i + 1]});
            if (args.back() == "--cup") {
                one.push_back("--cup");
            }
            const auto alone = linesOf(cli(one).out);
            ASSERT_EQ(alone.size(), 5u);
            ++runs;
            EXPECT_EQ(lines[2 + runs], "run " + std::to_string(runs) + "        " +
                                           alone[3].substr(13) + ", real slip " +
                                           alone[4].substr(13))
                << row.why;
        }
    }
}

TEST(Slip, OneRunIsUnchanged) {
    const Outcome run =
        cli({"slip", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--gps", "40"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pitch        21 in\ngear ratio   2\nengine speed 5500 rpm\n"
                       "GPS speed    40 km/h\nreal slip    54.55 %\n");
}

TEST(Solve, PrintsTheUnknownWithItsWarningOrFailure) {
    const struct {
        const char* why;
        std::vector<std::string> args;
        int status;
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
        EXPECT_EQ(run.err, row.err) << row.why;
    }
}

TEST(Options, MalformedOnesExit2WithOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> args;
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
        {{"live", "file:run.nmea", "--pitch", "21", "--gear", "2", "--publish"}, "--publish"},
        {{"live", "tcp://boat:10110", "--pitch", "21", "--gear", "2", "--publish"}, "--publish"},
        {{"live", "--request-access", "udp://:10110"}, "--request-access"},
        {{"live", "--request-access", "ws://boat:3000", "--pitch", "21"}, "--pitch"},
        {{"live", "--request-access", "ws://boat:3000", "--duration", "0"}, "--duration"},
        {{"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--idle", "0"}, "--idle"},
        {{"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--connect-timeout", "1.5"},
         "--connect-timeout"},
    };
    for (const auto& row : rows) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCli(row.args, in, out, err);
        const std::string message = err.str();
        EXPECT_EQ(status, 2) << message;
        EXPECT_EQ(out.str(), "") << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.back(), '\n') << message;
        EXPECT_NE(message.find(row.option), std::string::npos) << message;
    }
}

#ifndef _WIN32 // no setenv
TEST(Options, PublishWithoutATokenSaysHowToGetOne) {
    ::unsetenv("VELKARO_SIGNALK_TOKEN");
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/velkaro-test", 1);
    const auto run = cli({"live", "ws://boat:3000", "--pitch", "21", "--gear", "2", "--publish"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "velkaro-cli: --publish needs a token that may write: run 'velkaro-cli live "
                       "--request-access ws://boat:3000' first, or give VELKARO_SIGNALK_TOKEN or "
                       "--token-file (see 'velkaro-cli live --help')\n");
}
#endif

TEST(Options, SeparatorsThatCanBeOne) {
    for (const char* separator : {",", ".", "'", "/"}) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(
            runCli({"--decimal-separator", separator, "speed", "--pitch", "21"}, in, out, err), 0)
            << separator << err.str();
    }
}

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
        {{"replay", ""}, "velkaro-cli replay: cannot open : No such file or directory\n"},
    };
    for (const auto& row : rows) {
        std::istringstream in;
        std::ostringstream out, err;
        runCli(row.args, in, out, err);
        EXPECT_EQ(err.str(), row.err);
    }
}

// An engine id or source name from a server is shown, never obeyed: in the
// text lines, the JSON and the summary on standard error.
TEST(Live, ControlCharactersFromTheSourceAreEscaped) {
    const std::string path = ::testing::TempDir() + "velkaro-live-escapes.json";
    {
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
    std::remove(path.c_str());
    ASSERT_EQ(text.status, 0) << text.err;
    for (const std::string& shown : {text.out, text.err, json.out, json.err}) {
        EXPECT_EQ(shown.find_first_of("\x07\x1b\x7f"), std::string::npos) << shown;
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
    std::string folder = ::testing::TempDir() + "velkaro-live-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr); // mode 0700
    const std::string recording = folder + "/run.nmea";
    const std::string token = folder + "/token";
    std::ofstream(recording) << "$ERRPM,E,1,5500,,A*41\n";
    std::ofstream(token) << "secret\n";
    const struct {
        mode_t mode;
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
        EXPECT_EQ(info.st_mode & 07777, row.mode) << "left as it was";
    }
    ::chmod(folder.c_str(), 0770);
    const auto open =
        cli({"live", "file:" + recording, "--pitch", "21", "--gear", "2", "--token-file", token});
    EXPECT_NE(open.err.find("velkaro-cli live: warning: " + folder +
                            " is writable by others (mode 0770)"),
              std::string::npos)
        << open.err;
    std::remove(recording.c_str());
    std::remove(token.c_str());
    ::rmdir(folder.c_str());
}
#endif

// Standard output whose writes fail the way memory running out does.
class OutOfMemoryOutput : public std::streambuf {
  protected:
    int_type overflow(int_type) override { throw std::bad_alloc(); }
};

TEST(Options, OutOfMemoryIsOneLineAndExitOne) {
    OutOfMemoryOutput buffer;
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit); // let the failure through, as a real one would come
    std::istringstream in;
    std::ostringstream err;
    EXPECT_EQ(runCli({"speed", "--pitch", "21"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "velkaro-cli: out of memory\n");
}

TEST(Help, EachCommandHasItsOwn) {
    for (const char* command : {"speed", "slip", "table", "solve", "replay"}) {
        const Outcome run = cli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(std::string("Usage: velkaro-cli ") + command, 0), 0u) << run.out;
    }
}

TEST(Version, PrintsTheProgramAndItsVersion) {
    const Outcome run = cli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "velkaro-cli 1.2\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace velkaro
