// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the shape of the built-in outboard motor list: counts, field forms, order of the runs,
// places of the empty and repeated lines. A ratio can be corrected freely as long as these hold.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the motor list resource, cuts it into numbered records and holds them against fixed tables
// and counts. The bytes pass through parseLine into the vector that motorList keeps for the whole
// process, and the tests share that vector read-only; runsBetween folds neighbouring records into
// runs for the tests on order. Parsing does not reject bad input: a power without leading digits
// becomes -1 and a bad year 0, and the tests then report the line. Line numbers count from 1, so
// line n sits at index n - 1.
QByteArray motorListBytes() {
    return velkaro::resourceBytes(QStringLiteral("motorlist.txt"));
}

// Empty text is not a number here, which lets callers pass an accepted text to std::stoi without a
// separate check for emptiness.
bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One line of the list, split at its tabs. A line with too few tabs gets empty trailing fields,
// so the tests after the format test still run and report what they see.
struct MotorLine {
    int number = 0; // from 1
    std::string text;
    // Counted before missing fields are filled up, so it still tells how many tabs the line really
    // had.
    int tabs = 0;
    std::string brand, family, power, year, ratio;
    int leadingPower = -1; // "40big foot" -> 40; -1 when the power does not start with a digit
    int yearNumber = 0;    // 0 unless the year is all digits
};

// Splits at each tab and keeps empty fields: "Mariner\t\t\t2000\t" has four tabs and gives brand
// "Mariner", year "2000" and an empty family, power and ratio. The text itself is kept unchanged
// for the tests that compare whole lines.
MotorLine parseLine(int number, const std::string& text) {
    MotorLine line;
    line.number = number;
    line.text = text;
    // Starts with one empty field, so even an empty line has a field to append to and the number
    // of fields is the number of tabs plus one.
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // Must come before the resize below, which would make a line with too few tabs look complete.
    line.tabs = static_cast<int>(fields.size()) - 1;
    // Only ever grows the vector. Fields past the fifth are not stored in the record, so a line
    // with too many tabs shows only in the tab count.
    fields.resize(std::max<std::size_t>(fields.size(), 5));
    line.brand = fields[0];
    line.family = fields[1];
    line.power = fields[2];
    line.year = fields[3];
    line.ratio = fields[4];
    // Capped at six digits so a corrupt field reads as out of range instead of throwing.
    const std::string lead = line.power.substr(0, line.power.find_first_not_of("0123456789"));
    // For a power made of digits alone the search finds nothing and the whole field is the lead.
    // An empty power, or one that starts with a letter, gives an empty lead and keeps -1, since
    // std::stoi would throw on it.
    if (!lead.empty()) {
        line.leadingPower = std::stoi(lead.substr(0, 6));
    }
    if (allDigits(line.year)) {
        line.yearNumber = std::stoi(line.year.substr(0, 6));
    }
    return line;
}

// Parsed once; the final newline ends line 865 and opens no line 866.
const std::vector<MotorLine>& motorList() {
    static const std::vector<MotorLine> lines = [] {
        // A function-local static runs this once, on first use, and later calls return the same
        // vector. References to its records therefore stay valid across the tests.
        std::string text = motorListBytes().toStdString();
        std::vector<MotorLine> parsed;
        // Without this exit the loop below would turn an empty resource into one blank record.
        if (text.empty()) {
            return parsed;
        }
        // Removes one newline at most. A second one at the end would remain and produce a blank
        // last record.
        if (text.back() == '\n') {
            text.pop_back();
        }
        std::size_t start = 0;
        for (int number = 1;; ++number) {
            // On the last line end is npos, and substr cuts the huge length down to what is left.
            // The break has to come before start is moved, because npos + 1 would wrap round to 0
            // and begin the list again.
            const std::size_t end = text.find('\n', start);
            parsed.push_back(parseLine(number, text.substr(start, end - start)));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return parsed;
    }();
    return lines;
}

std::string textAt(int number) {
    const auto& lines = motorList();
    // A number outside the list yields a text that matches no real line, so a short list fails the
    // comparison instead of being read past its end.
    if (number < 1 || number > static_cast<int>(lines.size())) {
        return "<no such line>";
    }
    return lines[number - 1].text;
}

// "2" -> 0, "2,3" -> 1, "2,25" -> 2; -1 for anything that is not a ratio with a decimal comma.
int decimalsOf(const std::string& ratio) {
    const auto comma = ratio.find(',');
    if (comma == std::string::npos) {
        return allDigits(ratio) ? 0 : -1;
    }
    const std::string whole = ratio.substr(0, comma);
    const std::string fraction = ratio.substr(comma + 1);
    // Digits are required on both sides of the comma and at most two after it, so ",5", "2," and
    // "2,255" all give -1.
    if (!allDigits(whole) || !allDigits(fraction) || fraction.size() > 2) {
        return -1;
    }
    return static_cast<int>(fraction.size());
}

// Ratios compared as numbers: "1,8" -> 180, "1,62" -> 162, "2" -> 200.
int hundredths(const std::string& ratio) {
    const auto comma = ratio.find(',');
    // Expects a ratio that decimalsOf accepts, because std::stoi throws on text without a number.
    // When there is no comma, substr takes the whole ratio.
    int value = std::stoi(ratio.substr(0, comma)) * 100;
    if (comma != std::string::npos) {
        std::string fraction = ratio.substr(comma + 1);
        // Pads one decimal to two, so "8" becomes "80". Without the padding "1,8" would count as
        // 108 and rank below "1,62".
        fraction.resize(2, '0');
        value += std::stoi(fraction);
    }
    return value;
}

// Consecutive lines of one brand, model year and family.
struct MotorRun {
    std::string brand;
    int year;
    std::string family;
    // The run covers the line numbers from first to first + count - 1.
    int first;
    int count;
};

// Both ends are inclusive and first must be at least 1; a last beyond the list is cut to its end.
// Only neighbours are joined, so a family that comes back later in the same year opens a new run,
// as the Yamaha lines of 2000 do with HPDI, EFI and HPDI again.
std::vector<MotorRun> runsBetween(int first, int last) {
    std::vector<MotorRun> runs;
    const auto& lines = motorList();
    for (int number = first; number <= last && number <= static_cast<int>(lines.size()); ++number) {
        const MotorLine& line = lines[number - 1];
        // Only the latest run is compared, and that is what keeps the runs in list order and
        // separates the repeats.
        if (!runs.empty() && runs.back().brand == line.brand &&
            runs.back().year == line.yearNumber && runs.back().family == line.family) {
            ++runs.back().count;
        } else {
            runs.push_back({line.brand, line.yearNumber, line.family, number, 1});
        }
    }
    return runs;
}

// The quotes make an empty family and the trailing space of "Honda " visible in failure messages.
std::string describe(const MotorRun& run) {
    return "'" + run.brand + "' " + std::to_string(run.year) + " '" + run.family + "' from line " +
           std::to_string(run.first) + " (" + std::to_string(run.count) + " lines)";
}

// A fatal failure in SetUp keeps the test body from running. Without it, a missing resource would
// let tests that only loop over the lines pass, having checked nothing.
class MotorList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(motorListBytes().isEmpty()) << "resource :/motorlist.txt missing";
    }
};

TEST_F(MotorList, IsPrintableAsciiWith865LfTerminatedLines) {
    const QByteArray bytes = motorListBytes();
    EXPECT_FALSE(bytes.contains('\r')) << "line endings are LF only";
    EXPECT_TRUE(bytes.endsWith('\n')) << "line 865 ends with a newline";
    // The parser drops a single final newline, so the raw bytes are checked here for a second one.
    EXPECT_FALSE(bytes.endsWith("\n\n")) << "no empty line after line 865";
    for (const MotorLine& line : motorList()) {
        EXPECT_FALSE(line.text.empty()) << "line " << line.number << ": no blank lines";
        // Unsigned, so a byte above 0x7f is reported as 128 to 255 and not as a negative number on
        // platforms where char is signed.
        for (unsigned char c : line.text) {
            EXPECT_TRUE(c == '\t' || (c >= 0x20 && c <= 0x7e))
                << "line " << line.number << ": only printable ASCII and tabs, found byte "
                << int(c);
        }
    }
    EXPECT_EQ(motorList().size(), 865u) << "the list has exactly 865 lines";
}

TEST_F(MotorList, EveryLineHasFiveFieldsWithKnownBrandFamilyAndYear) {
    // Brands are compared exactly, and "Honda " ends in a space. Trimming the field, or this
    // entry, would make the Honda lines unknown.
    const std::set<std::string> brands = {"Mariner", "Mercury",  "Yamaha",  "Suzuki", "Tohatsu",
                                          "Nissan",  "Evinrude", "Johnson", "Honda "};
    // Both two-stroke spellings and the empty family pass here; TwoStrokeSpellingFollowsTheBrand
    // and EmptyFieldsStandAtTheirPlaces decide which lines may have them.
    const std::set<std::string> families = {"",        "2-stroke", "2-Stroke", "4-Stroke",
                                            "Optimax", "Verado",   "HPDI",     "EFI",
                                            "V-Max",   "TLDI",     "Ficht",    "E-TEC"};
    const std::set<int> years = {1989, 1993, 1998, 1999, 2000, 2001, 2002, 2003, 2004, 2005};
    for (const MotorLine& line : motorList()) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        EXPECT_EQ(line.tabs, 4) << where << "exactly four tabs";
        EXPECT_NE(line.text.substr(0, 1), "\t") << where << "no line begins with a tab";
        EXPECT_TRUE(brands.count(line.brand)) << where << "unknown brand '" << line.brand << "'";
        EXPECT_TRUE(families.count(line.family))
            << where << "unknown family '" << line.family << "'";
        // The length is tested besides the number, because "02003" would also parse to 2003.
        EXPECT_TRUE(line.year.size() == 4 && years.count(line.yearNumber))
            << where << "model year '" << line.year << "' is not one of the ten years";
    }
}

// Sorts each line into one of three groups, whose expected counts add up to the list: 785 + 69 +
// 11 = 865. A power that moves from one group to another therefore changes two counts.
TEST_F(MotorList, PowerIsPlainNoted26WaysOrEmpty) {
    const std::set<std::string> notedForms = {
        "30(644cc)", "40(2cyl)",    "40(3cyl)", "35(3cyk)", "30(EFI)", "40(EFI)", "40big foot",
        "40C",       "40D",         "100XP",    "115PX",    "115FPX",  "140L",    "140X",
        "150TRP",    "150HPDI",     "200HPDI",  "250HPDI",  "175GT",   "200GT",   "225GT",
        "300GT",     "175Spitfire", "150 H/O",  "200 H/O",  "225 H/O"};
    int plain = 0;
    int noted = 0;
    int empty = 0;
    std::set<std::string> notedSeen;
    for (const MotorLine& line : motorList()) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        // Has to come before the range check, since an empty power has leadingPower -1 and would
        // fail it.
        if (line.power.empty()) {
            ++empty;
            continue;
        }
        // Noted forms are checked by their leading number, so "150 H/O" counts as 150. A power
        // that starts with a letter fails here as well, through its -1.
        EXPECT_TRUE(line.leadingPower >= 15 && line.leadingPower <= 300)
            << where << "power '" << line.power << "' outside 15 to 300";
        if (allDigits(line.power)) {
            ++plain;
        } else {
            ++noted;
            notedSeen.insert(line.power);
            EXPECT_TRUE(notedForms.count(line.power))
                << where << "power '" << line.power << "' is not one of the 26 noted forms";
        }
    }
    EXPECT_EQ(plain, 785) << "lines with a plain power";
    EXPECT_EQ(noted, 69) << "lines with a noted power";
    EXPECT_EQ(empty, 11) << "lines with an empty power";
    // The check in the loop catches a form that is not listed; this one also catches a listed form
    // that no line uses any more.
    EXPECT_EQ(notedSeen, notedForms) << "every noted form occurs";
}

TEST_F(MotorList, GearRatioIsOneOfThirtyValuesWithDecimalComma) {
    const std::set<std::string> values = {
        "1,62", "1,64", "1,71", "1,75", "1,76", "1,8",  "1,81", "1,83", "1,85", "1,86",
        "1,87", "1,92", "2",    "2,07", "2,08", "2,09", "2,1",  "2,14", "2,15", "2,23",
        "2,25", "2,27", "2,29", "2,3",  "2,33", "2,38", "2,4",  "2,42", "2,59", "2,67"};
    // Malformed ratios are counted under -1, so empty ones need a key of their own. The four
    // expected counts, 165 + 55 + 631 + 14, make 865 and leave no room for a malformed ratio.
    std::map<int, int> linesByDecimals; // -2 stands for an empty ratio
    std::set<std::string> seen;
    for (const MotorLine& line : motorList()) {
        if (line.ratio.empty()) {
            ++linesByDecimals[-2];
            continue;
        }
        seen.insert(line.ratio);
        EXPECT_TRUE(values.count(line.ratio))
            << "line " << line.number << ": ratio '" << line.ratio << "' not among the 30";
        ++linesByDecimals[decimalsOf(line.ratio)];
    }
    EXPECT_EQ(seen, values) << "every one of the 30 ratios occurs";
    EXPECT_EQ(linesByDecimals[0], 165) << "lines with a whole-number ratio";
    EXPECT_EQ(linesByDecimals[1], 55) << "lines with a one-decimal ratio";
    EXPECT_EQ(linesByDecimals[2], 631) << "lines with a two-decimal ratio";
    EXPECT_EQ(linesByDecimals[-2], 14) << "lines with an empty ratio";
}

// The expected counts add up to 865. A year that could not be parsed is counted under 0, a key the
// expected map lacks, so the comparison fails even though no year is checked by itself.
TEST_F(MotorList, LinesPerModelYear) {
    const std::map<int, int> expected = {{1989, 35},  {1993, 19}, {1998, 22}, {1999, 79},
                                         {2000, 65},  {2001, 82}, {2002, 85}, {2003, 161},
                                         {2004, 143}, {2005, 174}};
    std::map<int, int> counted;
    for (const MotorLine& line : motorList()) {
        ++counted[line.yearNumber];
    }
    EXPECT_EQ(counted, expected) << "lines per model year";
}

// Expected totals for one exact pair of brand and family, gathered over the whole list and not
// over one block. The two limits are texts as they stand in the list, with a decimal comma.
struct FamilyRow {
    const char* brand;
    const char* family;
    int lines;
    std::set<int> years;
    const char* lowest; // nullptr: every ratio of the family is empty
    const char* highest;
    int emptyRatios;
};

TEST_F(MotorList, BrandsAndFamiliesHaveTheirLinesYearsAndRatioRanges) {
    const std::vector<FamilyRow> rows = {
        {"Mariner", "2-stroke", 110, {1999, 2000, 2001, 2002, 2003, 2004, 2005}, "1,64", "2,33", 0},
        {"Mariner", "Optimax", 37, {2000, 2001, 2002, 2003, 2004, 2005}, "1,62", "2,33", 0},
        {"Mariner", "", 11, {2000, 2001, 2002, 2003}, nullptr, nullptr, 11},
        {"Mariner", "4-Stroke", 54, {2000, 2001, 2002, 2003, 2004, 2005}, "1,83", "2,42", 0},
        {"Mariner", "Verado", 4, {2005}, "1,85", "1,85", 0},
        {"Mercury", "2-stroke", 112, {1999, 2000, 2001, 2002, 2003, 2004, 2005}, "1,64", "2,33", 0},
        {"Mercury", "Optimax", 37, {2000, 2001, 2002, 2003, 2004, 2005}, "1,62", "2,33", 0},
        {"Mercury", "4-Stroke", 55, {2000, 2001, 2002, 2003, 2004, 2005}, "1,83", "2,42", 0},
        {"Mercury", "Verado", 4, {2005}, "1,85", "1,85", 0},
        {"Yamaha", "2-Stroke", 85, {1989, 1998, 1999, 2003, 2004, 2005}, "1,71", "2,33", 0},
        {"Yamaha", "4-Stroke", 39, {1998, 2003, 2004, 2005}, "1,85", "2,3", 0},
        {"Yamaha", "HPDI", 15, {2000, 2003, 2004, 2005}, "1,75", "1,86", 0},
        {"Yamaha", "EFI", 1, {2000}, "2", "2", 0},
        {"Yamaha", "V-Max", 15, {2003, 2004, 2005}, "1,75", "2", 3},
        {"Suzuki", "4-Stroke", 31, {1999, 2002, 2003, 2005}, "2,09", "2,59", 0},
        {"Suzuki", "2-stroke", 13, {1999, 2002, 2003, 2005}, "1,86", "2,09", 0},
        {"Tohatsu", "2-Stroke", 43, {2001, 2002, 2003, 2004, 2005}, "1,76", "2,3", 0},
        {"Tohatsu", "4-Stroke", 6, {2002, 2003, 2005}, "1,92", "1,92", 0},
        {"Tohatsu", "TLDI", 10, {2003, 2005}, "1,85", "2,3", 0},
        {"Nissan", "2-Stroke", 4, {2003}, "1,86", "2,3", 0},
        {"Evinrude", "Ficht", 10, {2003}, "1,85", "2,25", 0},
        {"Evinrude", "E-TEC", 14, {2004, 2005}, "1,85", "2,67", 0},
        {"Evinrude", "EFI", 15, {2004, 2005}, "1,85", "2,1", 0},
        {"Johnson", "2-Stroke", 77, {1989, 1993, 1999, 2003, 2004, 2005}, "1,76", "2,42", 0},
        {"Johnson", "4-Stroke", 18, {2004, 2005}, "2,27", "2,59", 0},
        {"Honda ", "4-Stroke", 45, {1998, 2001, 2003, 2004, 2005}, "1,87", "2,33", 0},
    };
    std::set<std::pair<std::string, std::string>> known;
    for (const FamilyRow& row : rows) {
        known.insert({row.brand, row.family});
        const std::string name = std::string("'") + row.brand + "' '" + row.family + "': ";
        int lines = 0;
        int emptyRatios = 0;
        std::set<int> years;
        std::vector<std::string> ratios;
        for (const MotorLine& line : motorList()) {
            // Exact comparison keeps "2-stroke" and "2-Stroke" apart, and an empty family matches
            // only the row with the empty name.
            if (line.brand != row.brand || line.family != row.family) {
                continue;
            }
            ++lines;
            years.insert(line.yearNumber);
            // A malformed ratio is left out of both groups, because hundredths could throw on it;
            // GearRatioIsOneOfThirtyValuesWithDecimalComma reports it.
            if (line.ratio.empty()) {
                ++emptyRatios;
            } else if (decimalsOf(line.ratio) >= 0) {
                ratios.push_back(line.ratio);
            }
        }
        EXPECT_EQ(lines, row.lines) << name << "line count";
        EXPECT_EQ(years, row.years) << name << "model years";
        EXPECT_EQ(emptyRatios, row.emptyRatios) << name << "lines without a ratio";
        // Such a row has no range to compare. Its emptyRatios equals its line count, 11 of 11 for
        // Mariner, so a ratio that turns up there already fails above.
        if (row.lowest == nullptr) {
            continue;
        }
        // Fatal, because minmax_element on an empty vector returns its end, which must not be
        // dereferenced. It ends the whole test, so later rows are not examined.
        ASSERT_FALSE(ratios.empty()) << name << "has no ratio";
        // Finds the extremes by numeric value, but the checks below compare text: "1,80" in place
        // of "1,8" would rank the same and still fail.
        const auto [low, high] =
            std::minmax_element(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) {
                return hundredths(a) < hundredths(b);
            });
        EXPECT_EQ(*low, row.lowest) << name << "lowest ratio";
        EXPECT_EQ(*high, row.highest) << name << "highest ratio";
    }
    // The rows find only their own lines, so this second pass catches a line whose pair of brand
    // and family has no row.
    for (const MotorLine& line : motorList()) {
        EXPECT_TRUE(known.count({line.brand, line.family}))
            << "line " << line.number << ": brand and family '" << line.brand << "' '"
            << line.family << "' not in the family table";
    }
}

TEST_F(MotorList, TwoStrokeSpellingFollowsTheBrand) {
    const std::map<std::string, std::string> spelling = {
        {"Mariner", "2-stroke"}, {"Mercury", "2-stroke"}, {"Suzuki", "2-stroke"},
        {"Yamaha", "2-Stroke"},  {"Tohatsu", "2-Stroke"}, {"Nissan", "2-Stroke"},
        {"Johnson", "2-Stroke"}};
    for (const MotorLine& line : motorList()) {
        if (line.family == "2-stroke" || line.family == "2-Stroke") {
            // A brand missing from the map is expected to have "", which no two-stroke line can
            // equal. Evinrude and "Honda " therefore fail with either spelling.
            EXPECT_EQ(line.family, spelling.count(line.brand) ? spelling.at(line.brand) : "")
                << "line " << line.number << ": two-stroke spelling of '" << line.brand << "'";
        }
        EXPECT_NE(line.family, "4-stroke")
            << "line " << line.number << ": 4-Stroke has a capital S";
    }
}

// A run is identified by its year and family; the brand comes from the block that holds it.
struct ExpectedRun {
    int year;
    const char* family;
    int lines; // 0: any number
};

// A stretch of lines of one brand, with both ends included and its runs in list order.
struct Block {
    int first;
    int last;
    const char* brand;
    std::vector<ExpectedRun> runs;
};

TEST_F(MotorList, BlocksHoldTheirRunsInOrder) {
    const std::vector<Block> blocks = {
        {1, 216, "Mariner", {{1999, "2-stroke", 0}, {2000, "2-stroke", 0}, {2000, "Optimax", 0},
                             {2000, "", 2},         {2000, "4-Stroke", 0}, {2001, "2-stroke", 0},
                             {2001, "", 1},         {2001, "Optimax", 0},  {2001, "", 2},
                             {2001, "4-Stroke", 0}, {2002, "2-stroke", 0}, {2002, "", 1},
                             {2002, "Optimax", 0},  {2002, "", 2},         {2002, "4-Stroke", 0},
                             {2003, "2-stroke", 0}, {2003, "", 1},         {2003, "Optimax", 0},
                             {2003, "", 2},         {2003, "4-Stroke", 0}, {2004, "2-stroke", 0},
                             {2004, "Optimax", 0},  {2004, "4-Stroke", 0}, {2005, "2-stroke", 0},
                             {2005, "Optimax", 0},  {2005, "4-Stroke", 0}, {2005, "Verado", 0}}},
        {217, 424, "Mercury", {{1999, "2-stroke", 0}, {2000, "2-stroke", 0}, {2000, "Optimax", 0},
                               {2000, "4-Stroke", 0}, {2001, "2-stroke", 0}, {2001, "Optimax", 0},
                               {2001, "4-Stroke", 0}, {2002, "2-stroke", 0}, {2002, "Optimax", 0},
                               {2002, "4-Stroke", 0}, {2003, "2-stroke", 0}, {2003, "Optimax", 0},
                               {2003, "4-Stroke", 0}, {2004, "2-stroke", 0}, {2004, "Optimax", 0},
                               {2004, "4-Stroke", 0}, {2005, "2-stroke", 0}, {2005, "Optimax", 0},
                               {2005, "4-Stroke", 0}, {2005, "Verado", 0}}},
        {425,
         579,
         "Yamaha",
         {{1989, "2-Stroke", 0},
          {1998, "2-Stroke", 0},
          {1998, "4-Stroke", 0},
          {1999, "2-Stroke", 0},
          {2000, "HPDI", 1},
          {2000, "EFI", 1},
          {2000, "HPDI", 1},
          {2003, "2-Stroke", 0},
          {2003, "HPDI", 0},
          {2003, "V-Max", 0},
          {2003, "4-Stroke", 0},
          {2004, "2-Stroke", 0},
          {2004, "HPDI", 0},
          {2004, "V-Max", 0},
          {2004, "4-Stroke", 0},
          {2005, "2-Stroke", 0},
          {2005, "HPDI", 0},
          {2005, "V-Max", 0},
          {2005, "4-Stroke", 0}}},
        {580,
         623,
         "Suzuki",
         {{2003, "4-Stroke", 0},
          {2003, "2-stroke", 0},
          {1999, "2-stroke", 0},
          {1999, "4-Stroke", 0},
          {2002, "4-Stroke", 0},
          {2002, "2-stroke", 0},
          {2005, "2-stroke", 0},
          {2005, "4-Stroke", 0}}},
        {624,
         672,
         "Tohatsu",
         {{2002, "2-Stroke", 0},
          {2002, "4-Stroke", 0},
          {2003, "2-Stroke", 0},
          {2003, "4-Stroke", 0},
          {2003, "TLDI", 0},
          {2001, "2-Stroke", 0},
          {2005, "2-Stroke", 0},
          {2005, "4-Stroke", 0},
          {2005, "TLDI", 0}}},
        {673, 676, "Nissan", {{2003, "2-Stroke", 0}}},
        {677, 686, "Evinrude", {{2003, "Ficht", 0}}},
        {687,
         781,
         "Johnson",
         {{2004, "2-Stroke", 0},
          {2004, "4-Stroke", 0},
          {2005, "2-Stroke", 0},
          {2005, "4-Stroke", 0},
          {2003, "2-Stroke", 0},
          {1999, "2-Stroke", 0},
          {1993, "2-Stroke", 0},
          {1989, "2-Stroke", 0}}},
        {782,
         826,
         "Honda ",
         {{1998, "4-Stroke", 0},
          {2001, "4-Stroke", 0},
          {2003, "4-Stroke", 0},
          {2004, "4-Stroke", 0},
          {2005, "4-Stroke", 0}}},
        {827, 836, "Tohatsu", {{2004, "2-Stroke", 0}, {2003, "TLDI", 3}}},
        {837,
         865,
         "Evinrude",
         {{2004, "E-TEC", 0}, {2004, "EFI", 0}, {2005, "E-TEC", 0}, {2005, "EFI", 0}}},
    };
    for (const Block& block : blocks) {
        const std::string name = std::string("'") + block.brand + "' block, lines " +
                                 std::to_string(block.first) + " to " + std::to_string(block.last) +
                                 ": ";
        for (int number = block.first; number <= block.last; ++number) {
            const auto& lines = motorList();
            // Fatal, because the next statement would otherwise index past the end of a short
            // list.
            ASSERT_LE(number, static_cast<int>(lines.size())) << name << "list too short";
            EXPECT_EQ(lines[number - 1].brand, block.brand) << name << "line " << number;
        }
        // Starts afresh at the first line of the block, so a run cannot carry over from the block
        // before.
        const std::vector<MotorRun> runs = runsBetween(block.first, block.last);
        EXPECT_EQ(runs.size(), block.runs.size()) << name << "number of runs";
        // Goes up to the longer of the two lists, so surplus and missing runs are both named. Runs
        // are paired by position: one extra run near the start makes the later pairs differ too,
        // and the first message is the one to look at.
        for (std::size_t i = 0; i < std::max(runs.size(), block.runs.size()); ++i) {
            if (i >= block.runs.size()) {
                ADD_FAILURE() << name << "unexpected run " << describe(runs[i]);
                continue;
            }
            const ExpectedRun& expected = block.runs[i];
            if (i >= runs.size()) {
                ADD_FAILURE() << name << "missing run " << expected.year << " '" << expected.family
                              << "'";
                continue;
            }
            EXPECT_TRUE(runs[i].year == expected.year && runs[i].family == expected.family)
                << name << "run " << i + 1 << " is " << describe(runs[i]) << ", expected "
                << expected.year << " '" << expected.family << "'";
            if (expected.lines != 0) {
                EXPECT_EQ(runs[i].count, expected.lines) << name << describe(runs[i]);
            }
        }
    }
}

// Power rises within a run; the Honda block keeps the order of its own sales sheets.
TEST_F(MotorList, PowerRisesWithinEachRunExceptHondasOwnOrder) {
    // Only these two years have a fixed sequence. Honda lines of 2004 and 2005 must fall from 225
    // to 15, and those of 1998 go through the rising check like the other brands.
    const std::map<int, std::vector<int>> hondaOrder = {
        {2001, {115, 130, 75, 90, 50, 40, 30, 25, 20}},
        {2003, {130, 75, 90, 50, 40, 30, 25, 20}},
    };
    const auto& lines = motorList();
    // Runs are taken over the whole list at once. Neighbouring blocks differ in brand, so no run
    // reaches across a block border.
    for (const MotorRun& run : runsBetween(1, static_cast<int>(lines.size()))) {
        std::vector<int> powers;
        for (int number = run.first; number < run.first + run.count; ++number) {
            // An empty power has no number to compare. The Mariner runs without a family end up
            // with an empty vector, which counts as sorted.
            if (!lines[number - 1].power.empty()) {
                powers.push_back(lines[number - 1].leadingPower);
            }
        }
        const bool honda = run.brand == "Honda ";
        if (honda && hondaOrder.count(run.year)) {
            EXPECT_EQ(powers, hondaOrder.at(run.year)) << "Honda order in " << describe(run);
        } else if (honda && (run.year == 2004 || run.year == 2005)) {
            // Sorted when read backwards means falling when read forwards; equal neighbours are
            // allowed.
            EXPECT_TRUE(std::is_sorted(powers.rbegin(), powers.rend()))
                << "Honda power falls in " << describe(run);
            // The test for emptiness comes first, because front and back need at least one
            // element.
            EXPECT_TRUE(!powers.empty() && powers.front() == 225 && powers.back() == 15)
                << "Honda runs from 225 to 15 in " << describe(run);
        } else {
            const auto drop = std::is_sorted_until(powers.begin(), powers.end());
            EXPECT_TRUE(drop == powers.end())
                << "power rises in " << describe(run) << ", falls at line "
                << run.first + (drop - powers.begin());
        }
    }
}

TEST_F(MotorList, EmptyFieldsStandAtTheirPlaces) {
    const std::map<int, std::string> brandAndYearOnly = {
        {43, "Mariner\t\t\t2000\t"},  {44, "Mariner\t\t\t2000\t"},  {69, "Mariner\t\t\t2001\t"},
        {75, "Mariner\t\t\t2001\t"},  {76, "Mariner\t\t\t2001\t"},  {103, "Mariner\t\t\t2002\t"},
        {109, "Mariner\t\t\t2002\t"}, {110, "Mariner\t\t\t2002\t"}, {137, "Mariner\t\t\t2003\t"},
        {143, "Mariner\t\t\t2003\t"}, {144, "Mariner\t\t\t2003\t"}};
    // These lines have a power but no ratio. Together with the 11 lines above they make the 14
    // empty ratios counted in GearRatioIsOneOfThirtyValuesWithDecimalComma.
    const std::set<int> noRatioButPower = {498, 499, 533};
    for (const MotorLine& line : motorList()) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        const bool emptyPlace = brandAndYearOnly.count(line.number) > 0;
        // Comparing the two truth values works in both directions: an empty field in the wrong
        // place fails, and so does a filled one where an empty one belongs.
        EXPECT_EQ(line.family.empty(), emptyPlace) << where << "empty family";
        EXPECT_EQ(line.power.empty(), emptyPlace) << where << "empty power";
        EXPECT_EQ(line.ratio.empty(), emptyPlace || noRatioButPower.count(line.number) > 0)
            << where << "empty ratio";
        if (emptyPlace) {
            EXPECT_EQ(line.text, brandAndYearOnly.at(line.number))
                << where << "brand and year only";
        }
    }
}

TEST_F(MotorList, SixLinesRepeatAtTheirPlacesAnd852AreDistinct) {
    const std::map<std::string, std::vector<int>> repeated = {
        {"Yamaha\tV-Max\t200\t2004\t1,86", {531, 532}},
        {"Tohatsu\tTLDI\t50\t2003\t1,85", {647, 834}},
        {"Tohatsu\tTLDI\t70\t2003\t2,3", {648, 835}},
        {"Tohatsu\tTLDI\t90\t2003\t2", {649, 836}},
        {"Evinrude\tFicht\t115\t2003\t2", {679, 680}},
        {"Evinrude\tE-TEC\t90\t2004\t2", {841, 842}}};
    // Lines are visited in order, so each list of numbers rises and can be compared directly with
    // the expected places.
    std::map<std::string, std::vector<int>> places;
    for (const MotorLine& line : motorList()) {
        places[line.text].push_back(line.number);
    }
    // The six pairs account for 6 surplus lines, and the 11 Mariner lines without power have only
    // 4 different texts, one for each year, which makes 7 more: 865 - 6 - 7 = 852.
    EXPECT_EQ(places.size(), 852u) << "distinct lines";
    for (const auto& [text, numbers] : places) {
        // The brand-and-year-only Mariner lines repeat by nature; their places are checked above.
        if (numbers.size() < 2 || motorList()[numbers.front() - 1].power.empty()) {
            continue;
        }
        const auto expected = repeated.find(text);
        EXPECT_TRUE(expected != repeated.end())
            << "line " << numbers.front() << " repeats unexpectedly: " << text;
        if (expected != repeated.end()) {
            EXPECT_EQ(numbers, expected->second) << "places of the repeated line " << text;
        }
    }
    // Catches an expected text that has vanished altogether. If only one copy of a pair is changed
    // to a new text, the count of distinct lines rises to 853 instead.
    for (const auto& [text, numbers] : repeated) {
        EXPECT_TRUE(places.count(text)) << "repeated line " << numbers.front() << " missing";
    }
}

TEST_F(MotorList, TellingLinesStandVerbatim) {
    const std::map<int, std::string> verbatim = {
        {1, "Mariner\t2-stroke\t20\t1999\t2,25"},
        {4, "Mariner\t2-stroke\t30(644cc)\t1999\t2"},
        {43, "Mariner\t\t\t2000\t"},
        {48, "Mariner\t4-Stroke\t40big foot\t2000\t2,3"},
        {424, "Mercury\tVerado\t275\t2005\t1,85"},
        {425, "Yamaha\t2-Stroke\t25\t1989\t2,07"},
        {498, "Yamaha\tV-Max\t225\t2003\t"},
        {499, "Yamaha\tV-Max\t250HPDI\t2003\t"},
        {533, "Yamaha\tV-Max\t225\t2004\t"},
        {588, "Suzuki\t2-stroke\t150\t2003\t2,08"},
        {637, "Tohatsu\t2-Stroke\t40C\t2003\t1,92"},
        {681, "Evinrude\tFicht\t115FPX\t2003\t2,25"},
        {730, "Johnson\t2-Stroke\t35(3cyk)\t1999\t2,15"},
        {757, "Johnson\t2-Stroke\t175Spitfire\t1993\t1,86"},
        {801, "Honda \t4-Stroke\t225\t2004\t1,87"},
        {846, "Evinrude\tEFI\t150 H/O\t2004\t1,86"},
        {865, "Evinrude\tEFI\t175\t2005\t1,86"},
    };
    for (const auto& [number, text] : verbatim) {
        EXPECT_EQ(textAt(number), text) << "line " << number;
    }
}

} // namespace
