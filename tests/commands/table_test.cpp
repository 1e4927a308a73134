// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velkaro {
namespace {

// Checks single speed cells first and then whole tables written from them. computeTableCell turns
// four typed texts and the cup flag into a cell, from which the tests ask a text per unit and the
// notes. For tables, makeTableGrid builds the grid and writeTable prints it as CSV, text or
// Markdown while calling back for each cell; the write helper joins both steps and counts those
// calls.
const NumberFormat kPoint{'.'};

TEST(TableCell, IsTheSpeedCommandOnAFreshCalculator) {
    // The arguments are pitch, gear, rpm, slip and cup: 21 * 2.54 * 60 * 5500 / 2 / 100000 * 0.9 =
    // 79.2099 km/h.
    const TableCell worked = computeTableCell("21", "2", "5500", "10", false, kPoint);
    EXPECT_EQ(tableCellText(worked, kSpeedUnits[0]), "79.21");
    // In knots: 79.21 / 1.852 = 42.77.
    EXPECT_EQ(tableCellText(worked, kSpeedUnits[2]), "42.77");
    EXPECT_FALSE(worked.fromDefaults());
    EXPECT_TRUE(tableCellNotes(worked).empty());

    // 19 * 2.54 * 60 * 1000 / 2 / 100000 = 14.478
    const TableCell letters = computeTableCell("abc", "2.07", "5500", "0", false, kPoint);
    // Gear 2.07 and 5500 rpm are valid but unused: pitch is read first, and once it fails the
    // defaults 2 and 1000 replace them as well.
    EXPECT_EQ(tableCellText(letters, kSpeedUnits[0]), "14.48");
    EXPECT_TRUE(letters.fromDefaults());
    // The note repeats the inputs as typed, not the defaults that were used, so the user can find
    // the faulty one.
    EXPECT_EQ(tableCellNotes(letters),
              std::vector<std::string>{"pitch abc, gear 2.07, rpm 5500, slip 0: Warning: Bitte "
                                       "Komma benutzen und keine buchstaben!! / Use commas and "
                                       "do not use letters"});

    const TableCell failed = computeTableCell("0.7", "0", "1e300", "0", false, kPoint);
    // A cell that could not be computed shows the failure's text in place of a number.
    EXPECT_EQ(tableCellText(failed, kSpeedUnits[1]), "Invalid floating point operation.");
}

struct Written {
    std::string out;
    std::size_t cells = 0;
};

Written write(const TableGridInput& input, TableFormat format,
              std::vector<const SpeedUnitTexts*> units) {
    const TableGrid grid = makeTableGrid(input, kDefaultMaxTableCells, kPoint);
    std::ostringstream out;
    Written written;
    // Counting the callbacks shows whether a cell is reported more than once, which the printed
    // text alone would not reveal.
    writeTable(out, grid, units, format, kPoint, [&](const TableCell&) { ++written.cells; });
    written.out = out.str();
    return written;
}

TEST(WriteTable, CsvIsOneRowPerCell) {
    // The grid input lists gear, slip, rpm, pitch and cup. With a decimal point, the comma in
    // "21,x" separates two pitches.
    const Written csv =
        write({{"2"}, {"10"}, {"5500"}, {"21,x"}, false}, TableFormat::csv, {&kSpeedUnits[0]});
    // The row for x still lists slip 10, but its speed is the default 14.48 without slip; with 10
    // % taken off it would be 13.03. The last two columns stay empty when there is nothing to
    // report.
    EXPECT_EQ(csv.out, "pitch,gear,rpm,slip,cup,kmh,warning,error\n"
                       "21,2,5500,10,false,79.21,,\n"
                       "x,2,5500,10,false,14.48,Bitte Komma benutzen und keine buchstaben!! / Use "
                       "commas and do not use letters,\n");
    EXPECT_EQ(csv.cells, 2u);
}

// A German spreadsheet splits its CSV at ";", so the decimal comma stays
// unquoted there; the separator itself, quotes and line breaks are quoted.
TEST(CsvField, QuotesWhatTheSeparatorWouldSplit) {
    const struct {
        const char* why;
        std::string text;
        char separator;
        std::string field;
    } rows[] = {
        {"decimal comma beside ';'", "79,21", ';', "79,21"},
        {"decimal comma beside ','", "79,21", ',', "\"79,21\""},
        {"the separator ';'", "a;b", ';', "\"a;b\""},
        {"';' beside ','", "a;b", ',', "a;b"},
        {"a tab", "a\tb", '\t', "\"a\tb\""},
        {"quotes doubled", "say \"x\"", ';', "\"say \"\"x\"\"\""},
        {"a line break", "a\nb", ';', "\"a\nb\""},
        {"empty", "", ';', ""},
    };
    // The same text must come out bare or quoted depending on the separator alone, so "79,21" and
    // "a;b" each appear with both separators.
    for (const auto& row : rows) {
        EXPECT_EQ(csvField(row.text, row.separator), row.field) << row.why;
    }
}

TEST(WriteTable, CsvWithSemicolonsKeepsDecimalCommasBare) {
    const NumberFormat comma{','};
    // With a decimal comma the list separator is ";", so "2,07" is one gear ratio while "23;x" is
    // two pitches.
    const TableGrid grid =
        makeTableGrid({{"2,07"}, {"25"}, {"5750"}, {"23;x"}, true}, kDefaultMaxTableCells, comma);
    std::ostringstream out;
    // The empty braces pass no callback. The mph column follows from the km/h one: 77.22 / 1.609 =
    // 47.99 and 18.68 / 1.609 = 11.61.
    writeTable(out, grid, {&kSpeedUnits[0], &kSpeedUnits[1]}, TableFormat::csv, comma, {}, ';');
    // 23 * 2.54 * 60 * 5750 / 2.07 / 100000 * 0.75 = 73.02 (73.025 held as 73.0249...),
    // and 4.2 for the cup; "x" stops the conversion, so all four are the defaults:
    // 19 * 2.54 * 60 * 1000 / 2 / 100000 = 14.48, and 4.2.
    EXPECT_EQ(out.str(), "pitch;gear;rpm;slip;cup;kmh;mph;warning;error\n"
                         "23;2,07;5750;25;true;77,22;47,99;;\n"
                         "x;2,07;5750;25;true;18,68;11,61;Bitte Komma benutzen und keine "
                         "buchstaben!! / Use commas and do not use letters;\n");
}

// The cell with letters runs on the defaults: marked, with the footnote
// under its block; each cell is reported once although text is written in
// two passes.
TEST(WriteTable, MarksCellsComputedFromDefaults) {
    // The second list, slip, is empty and comes out as 0 % in the headings. One pitch is valid and
    // one is not, so marked and unmarked cells share a row.
    const TableGridInput input{{"2.07"}, {}, {"5500"}, {"abc,21"}, false};
    const Written text = write(input, TableFormat::text, {&kSpeedUnits[0], &kSpeedUnits[1]});
    // Each unit gets its own block with its own footnote. The star counts towards the column
    // width, and 14.48 / 1.609 = 9.00 is printed as 9, without trailing zeros.
    EXPECT_EQ(text.out,
              "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n"
              "\n"
              "km/h at gear ratio 2.07, slip 0 %, no cup\n"
              "rpm \\ pitch     abc     21\n"
              "       5500  14.48*  85.03\n"
              "* an input is no number: defaults stand in from it on, as in the window\n"
              "\n"
              "mph at gear ratio 2.07, slip 0 %, no cup\n"
              "rpm \\ pitch  abc     21\n"
              "       5500   9*  52.85\n"
              "* an input is no number: defaults stand in from it on, as in the window\n");
    // Two pitches at one engine speed are two cells, although two units print four numbers.
    EXPECT_EQ(text.cells, 2u);

    // Markdown would read a bare star as emphasis, so both the mark and the footnote must escape
    // it.
    const Written markdown = write(input, TableFormat::markdown, {&kSpeedUnits[0]});
    EXPECT_EQ(markdown.out,
              "**km/h at gear ratio 2.07, slip 0 %, no cup**\n\n"
              "| rpm \\ pitch | abc | 21 |\n"
              "|---:|---:|---:|\n"
              "| 5500 | 14.48\\* | 85.03 |\n"
              "\n"
              "\\* an input is no number: defaults stand in from it on, as in the window\n");
    EXPECT_EQ(markdown.cells, 2u);
}

} // namespace
} // namespace velkaro
