// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/replay.h"
#include "tests/support/pmd_examples.h"
#include "tests/support/text_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velkaro {
namespace {

using velkaro::testing::linesOf;

// Feeds JSON lines to runReplay through string streams and checks the three things it gives back:
// the answer lines, the error text and the status. Fields, check box and calculator state carry
// over from one line to the next within a run, so the expected answers depend on the order of the
// lines. The tests cover ordinary answers, input that ends the run, and save and load commands,
// which work on a temporary folder made by a fixture. Warnings and failed commands show up inside
// an answer line, while malformed input stops the run with status 2 and a message on the error
// stream.
struct Session {
    std::string out, err;
    int status = 0;
};

// Runs a whole input in one call, so the state built up by earlier lines is there for later ones.
// The separator applies both to the numbers typed and to the numbers shown.
Session replay(const std::string& lines, char separator = '.') {
    std::istringstream in(lines);
    std::ostringstream out, err;
    Session session;
    session.status = runReplay(in, out, err, NumberFormat{separator});
    session.out = out.str();
    session.err = err.str();
    return session;
}

// The four lines are one session: a speed, a slip on top of it, a restart that clears everything,
// and a field that does not convert.
TEST(Replay, AnswersEachLineWithWhatTheWindowShows) {
    const Session s = replay(
        R"({"type": {"Edit4": "21", "Edit3": "2", "Edit1": "5500", "Edit2": "10"}, "menu": "Neu berechnen"})"
        "\n"
        R"({"type": {"Edit5": "40"}, "tick": true, "menu": "Schlupf berechnen"})"
        "\n"
        R"({"restart": true, "menu": "Schlupf berechnen"})"
        "\n"
        R"({"type": {"Edit3": "x"}, "menu": "Neu berechnen"})"
        "\n");
    // The third line fails in arithmetic and the fourth warns, yet the status is 0 and the error
    // stream stays empty: both are part of the answers.
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.err, "");
    const auto lines = linesOf(s.out);
    ASSERT_EQ(lines.size(), 4u);
    // 2.54 * 21 * 60 * (5500 / 2) / 100000 = 88.011 km/h in theory; less 10 % slip that is
    // 79.2099, shown as 79.21.
    EXPECT_EQ(lines[0],
              R"({"Edit1": "5500", "Edit2": "10", "Edit3": "2", "Edit4": "21", "Edit5": "0", )"
              R"("CheckBox1": false, "StaticText1": "79.21", "StaticText2": "49.23", )"
              R"("StaticText3": "42.77", "StaticText5": "0", "warning": null, "error": null})");
    // Ticking alone changes no calculator value: the slip still uses 88.011.
    EXPECT_EQ(lines[1],
              R"({"Edit1": "5500", "Edit2": "10", "Edit3": "2", "Edit4": "21", "Edit5": "40", )"
              R"("CheckBox1": true, "StaticText1": "79.21", "StaticText2": "49.23", )"
              R"("StaticText3": "42.77", "StaticText5": "54.55", "warning": null, "error": null})");
    // The restart also drops the stored theoretical speed. With a GPS speed of 0 the slip becomes
    // 0 / 0, which is an invalid operation rather than a division by zero.
    EXPECT_EQ(
        lines[2],
        R"({"Edit1": "0", "Edit2": "0", "Edit3": "0", "Edit4": "0", "Edit5": "0", )"
        R"("CheckBox1": false, "StaticText1": "0", "StaticText2": "0", "StaticText3": "0", )"
        R"("StaticText5": "0", "warning": null, "error": "Invalid floating point operation."})");
    // The pitch converts first and its 0 becomes 19; the x then ends the conversion, so the gear
    // ratio and engine speed show the defaults 2 and 1000. 2.54 * 19 * 60 * 500 / 100000 = 14.478.
    EXPECT_EQ(lines[3],
              R"({"Edit1": "1000", "Edit2": "0", "Edit3": "2", "Edit4": "19", "Edit5": "0", )"
              R"("CheckBox1": false, "StaticText1": "14.48", "StaticText2": "9", )"
              R"("StaticText3": "7.82", "StaticText5": "0", "warning": "Bitte Komma benutzen und )"
              R"(keine buchstaben!! / Use commas and do not use letters", "error": null})");
}

TEST(Replay, CommaSeparatorAndUnicodeTexts) {
    const Session s = replay(R"({"type": {"Edit3": "2,07", "Edit4": "23", "Edit1": "5750", )"
                             R"("Edit2": "25", "Edit5": "Größe"}, "menu": "Neu berechnen"})"
                             "\n",
                             ',');
    // The comma has to survive both ways: it is read as the decimal separator in the gear ratio
    // and written again in the field and the speed.
    EXPECT_NE(s.out.find(R"("Edit3": "2,07")"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find(R"("StaticText1": "73,02")"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find(R"("Edit5": "Größe")"), std::string::npos) << s.out;
}

TEST(Replay, MalformedLineStopsWithItsNumber) {
    struct Row {
        const char* why;
        // A std::string, because one row holds a NUL byte at which a C string would end.
        std::string line;
    } rows[] = {
        {"number beyond the double range", R"({"tick": true, "x": 1e400})"},
        {"400-digit integer", R"({"tick": true, "x": )" + std::string(400, '9') + "}"},
        {"NUL byte", std::string(R"({"tick": true})") + '\0' + "x"},
        {"escaped NUL in a file name",
         R"({"menu": "Prop-Motor-Daten speichern", "file": "/tmp/a\u0000b.pmd"})"},
        {"file of no name", R"({"menu": "Prop-Motor-Daten speichern", "file": ""})"},
        {"file naming a folder", R"({"menu": "Prop-Motor-Daten laden", "file": "/tmp/"})"},
        {"not JSON", "{"},
        {"not an object", "[1]"},
        {"unknown key", R"({"click": 1})"},
        {"unknown field", R"({"type": {"Edit6": "1"}})"},
        {"text not a string", R"({"type": {"Edit1": 5}})"},
        {"unknown menu item", R"({"menu": "Ende!"})"},
        {"tick not a boolean", R"({"tick": "yes"})"},
        {"file item without file", R"({"menu": "Prop-Motor-Daten laden"})"},
        {"empty line", ""},
    };
    for (const Row& row : rows) {
        // The bad line stands between two good ones. One answer in the output then proves both
        // that the line before it was handled and that the line after it was not.
        const Session s = replay(std::string(R"({"menu": "Neu berechnen"})") + "\n" + row.line +
                                 "\n" + R"({"menu": "Neu berechnen"})" + "\n");
        EXPECT_EQ(s.status, 2) << row.why;
        EXPECT_EQ(linesOf(s.out).size(), 1u) << row.why;
        // rfind with position 0 can match only at the start, so this is a prefix check; the reason
        // after the line number is left open.
        EXPECT_EQ(s.err.rfind("velkaro-cli replay: line 2: ", 0), 0u) << row.why << ": " << s.err;
    }
}

// A line over 1 MiB is refused without reading the rest of it, and nesting
// beyond 16 levels before the JSON reader builds it.
TEST(Replay, OverlongAndDeeplyNestedLinesAreRefusedWithTheirNumber) {
    // Ends in its own newline, since it is used both before and after the bad line and its size
    // enters the read limit below.
    const std::string first = R"({"menu": "Neu berechnen"})"
                              "\n";
    // The 17 levels are the outer object, 15 arrays and the inner object. The million brackets are
    // fewer than the 1048576 bytes of 1 MiB, so that row meets the nesting limit and not the
    // length limit.
    struct Row {
        const char* why;
        std::string line;
        const char* message;
    } rows[] = {
        {"2 MiB line", R"({"type": {"Edit5": ")" + std::string(2 << 20, '7') + "\"}}",
         "longer than 1 MiB"},
        {"a million [", std::string(1000000, '['), "nested deeper than 16 levels"},
        {"17 levels", R"({"type": )" + std::string(15, '[') + "{}" + std::string(15, ']') + "}",
         "nested deeper than 16 levels"},
    };
    for (const Row& row : rows) {
        // The stream is made here instead of in replay() because its read position is needed after
        // the run.
        std::istringstream in(first + row.line + "\n" + first);
        std::ostringstream out, err;
        EXPECT_EQ(runReplay(in, out, err, NumberFormat{'.'}), 2) << row.why;
        EXPECT_EQ(linesOf(out.str()).size(), 1u) << row.why;
        EXPECT_EQ(err.str(), std::string("velkaro-cli replay: line 2: ") + row.message + "\n")
            << row.why;
        // Only the 2 MiB row is longer than 1 MiB; the other rows may be read to their end.
        if (row.line.size() > (1u << 20)) {
            // Allows the first line, 1 MiB of the second and one byte more, which is enough to
            // notice that the line is too long.
            EXPECT_LT(in.tellg(), std::streampos(first.size() + (1 << 20) + 2)) << row.why;
        }
    }
    // Brackets inside a text do not count, and 16 levels are taken.
    const Session s = replay(R"({"type": {"Edit5": "[[[[[[[[[[[[[[[[[[[[\"{{{{{{{{{{{{{{{{{{"}})"
                             "\n"
                             R"({"x": )" +
                             std::string(15, '[') + std::string(15, ']') + "}\n");
    EXPECT_EQ(linesOf(s.out).size(), 1u);
    // The complaint is about the key and not the depth, which shows that 16 levels got past the
    // nesting check.
    EXPECT_EQ(s.err, "velkaro-cli replay: line 2: unknown key \"x\"\n");
}

TEST(Replay, ControlCharactersInAnEchoedLineAreEscaped) {
    const Session s = replay(R"({"\u001b[2J\nkey": 1})"
                             "\n");
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.err, "velkaro-cli replay: line 1: unknown key \"\\x1b[2J\\nkey\"\n");
}

// Gives each test a folder of its own for saved files and removes it with its contents afterwards.
class ReplayFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velkaro-replay-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Forward slashes on Windows too: a backslash would be an escape in JSON.
    std::string path(const std::string& name) const { return (folder_ / name).generic_string(); }

    std::filesystem::path folder_;
};

TEST_F(ReplayFiles, SaveAppendsExtensionAndLoadRestoresOnlyTheFields) {
    const std::string base = path("boat");
    // Saves under a name without extension, then restarts, ticks and loads the name with .pmd,
    // then loads with a null file, which stands for a cancelled dialog.
    const Session s = replay(
        R"({"type": {"Edit1": "5800", "Edit2": "12", "Edit3": "1,8125", "Edit4": "21", "Edit5": ""}, )"
        R"("menu": "Prop-Motor-Daten speichern", "file": ")" +
        base + "\"}\n" +
        R"({"restart": true, "tick": true, "menu": "Prop-Motor-Daten laden", "file": ")" + base +
        ".pmd\"}\n" + R"({"menu": "Prop-Motor-Daten laden", "file": null})" + "\n");
    const auto lines = linesOf(s.out);
    ASSERT_EQ(lines.size(), 3u) << s.err;
    // Binary mode, so that no line-end translation hides a difference in the bytes.
    std::ifstream saved(base + ".pmd", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration; the empty
    // braces are the end iterator.
    const std::string bytes((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(bytes, testing::kCommaAndEmptyFile);
    // The fields come back as typed, even 1,8125 under a point separator, because loading converts
    // nothing. The tick set on this line stays and the results stay at 0.
    EXPECT_EQ(lines[1],
              R"({"Edit1": "5800", "Edit2": "12", "Edit3": "1,8125", "Edit4": "21", "Edit5": "", )"
              R"("CheckBox1": true, "StaticText1": "0", "StaticText2": "0", "StaticText3": "0", )"
              R"("StaticText5": "0", "warning": null, "error": null})");
    EXPECT_EQ(lines[2], lines[1]) << "a cancelled dialog changes nothing";
}

TEST_F(ReplayFiles, FileFailuresShowInTheErrorBox) {
    const std::string missing = path("missing.pmd");
    const std::string noFolder = path("no/such/folder.pmd");
    const Session s =
        replay(R"({"menu": "Prop-Motor-Daten laden", "file": ")" + missing + "\"}\n" +
               R"({"menu": "Prop-Motor-Daten speichern", "file": ")" + noFolder + "\"}\n");
    const auto lines = linesOf(s.out);
    // Both lines are answered: a file that cannot be opened or created does not end the run,
    // unlike a malformed line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"error\": \"Cannot open file " + missing + ".\""), std::string::npos)
        << lines[0];
    // Saving does not make the folders that are missing on the way to the file.
    EXPECT_NE(lines[1].find("\"error\": \"Cannot create file " + noFolder + ".\""),
              std::string::npos)
        << lines[1];
}

TEST_F(ReplayFiles, AFolderAsInputIsMalformed) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows opens no folder as a stream: velkaro-cli says it cannot open it";
#endif
    std::ifstream folder(folder_);
    std::ostringstream out, err;
    // The folder opens as a stream but cannot be read, so the run fails before any line and the
    // message carries no line number.
    EXPECT_EQ(runReplay(folder, out, err, NumberFormat{'.'}), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "velkaro-cli replay: the input cannot be read\n");
}

TEST_F(ReplayFiles, LoadingAGigabyteFileReadsOnlyItsRecords) {
    const std::string big = path("big");
    // The four bytes are a little-endian record length of 2147483647. The temporary stream closes
    // at the end of the statement, so the bytes are in the file before it is resized.
    std::ofstream(big, std::ios::binary) << "\xFF\xFF\xFF\x7F";
    std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    const Session s = replay(R"({"type": {"Edit1": "5500"}, "menu": "Prop-Motor-Daten laden", )"
                             R"("file": ")" +
                             big + "\"}\n");
    // 2^30 bytes less the 4 of the length leave 1073741820, the count in the message. The typed
    // 5500 is still there: a failed load leaves the fields alone.
    EXPECT_EQ(linesOf(s.out),
              std::vector<std::string>{
                  R"({"Edit1": "5500", "Edit2": "0", "Edit3": "0", "Edit4": "0", "Edit5": "0", )"
                  R"("CheckBox1": false, "StaticText1": "0", "StaticText2": "0", )"
                  R"("StaticText3": "0", "StaticText5": "0", "warning": null, "error": "')" +
                  big +
                  "' is not a prop-motor data file: record 1 is cut off after 1073741820 of its "
                  "2147483647 bytes.\"}"});
}

} // namespace
} // namespace velkaro
