// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/table_grid.h"
#include "commands/speed_units.h"
#include "commands/window_texts.h"
#include "platform/numtext.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// One cell of a table: the speed command on a fresh calculator with the
// cell's texts, exactly what `velkaro-cli speed` shows for them.
struct TableCell {
    std::string pitch, gearRatio, engineRpm, slip; // the texts as the grid gives them
    bool cupped = false;
    WindowTexts shown;                  // the values in use and the speeds
    std::optional<std::string> warning; // the input warning: an input was no number
    std::optional<MathFailure> failure; // the arithmetic failure that left no speed
    std::optional<std::string> error;   // its error box text, "." included, as tables print it

    // A cell whose input was no number shows the speed of the values the
    // calculator had (a fresh one's defaults), as the window does.
    bool fromDefaults() const { return warning.has_value(); }
};

//   {"21", "2", "5500", "10"}   -> shown km/h "79.21", no warning, no error
//   {"abc", "2.07", "5500", "0"} -> shown km/h "14.48" (pitch 19, gear 2, rpm 1000), warning
//   {"1e300", "0", "1e300", "0"} -> error "Invalid floating point operation."
TableCell computeTableCell(std::string pitch, std::string gearRatio, std::string engineRpm,
                           std::string slip, bool cupped, const NumberFormat& format);

// The cell's text in one unit: the speed, or the error box text.
std::string tableCellText(const TableCell& cell, const SpeedUnitTexts& unit);

// The cell's warning and error as `velkaro-cli table` reports them, one line each.
//   "pitch 21, gear 2,07, rpm 5500, slip x: Warning: Bitte Komma benutzen ..."
std::vector<std::string> tableCellNotes(const TableCell& cell);

// The reason a grid is refused, after the option and item that `velkaro-cli`
// names: "a range is FROM:TO:STEP", ... (tooManyCells has no text here: the
// limit is the caller's).
const char* tableGridProblemText(TableGridProblem problem);

// The option that gives an axis on velkaro-cli's command line, which its
// refusals name: tableAxisOption(TableAxisKind::gearRatio) -> "gear".
const char* tableAxisOption(TableAxisKind axis);

// One CSV field as RFC 4180 writes it: quoted, with its quotes doubled, when
// it holds the field separator, a quote or a line break. With ";" between the
// fields (as spreadsheets in decimal-comma locales read them) a decimal comma
// needs no quotes.
//   csvField("21") -> 21      csvField("a,b") -> "a,b"      csvField("79,21", ';') -> 79,21
std::string csvField(const std::string& text, char separator = ',');

enum class TableFormat { text, markdown, csv, json };

// "text", "markdown", "csv", "json"; nothing for another name.
std::optional<TableFormat> tableFormatByName(std::string_view name);

// Writes the table of `grid` in one of the formats, byte for byte what
// `velkaro-cli table --format F` prints, computing the cells as it goes:
// nothing of the grid is held but a width per column (text). Calls `onCell`
// once for each cell, in the order gear ratio, slip, engine speed, pitch.
// Cells computed from defaults are marked: in text and markdown by a "*"
// after the cell and a footnote line under the block, in CSV and JSON by
// their warning. CSV fields are separated by `csvSeparator`.
//   grid {pitch 21, rpm 5500, gear 2, slip 10}, units {kmh}, csv ->
//   "pitch,gear,rpm,slip,cup,kmh,warning,error\n21,2,5500,10,false,79.21,,\n"
//   the same with separator ',' and csvSeparator ';' ->
//   "pitch;gear;rpm;slip;cup;kmh;warning;error\n21;2;5500;10;false;79,21;;\n"
void writeTable(std::ostream& out, const TableGrid& grid,
                const std::vector<const SpeedUnitTexts*>& units, TableFormat format,
                const NumberFormat& numberFormat,
                const std::function<void(const TableCell&)>& onCell = {}, char csvSeparator = ',');

} // namespace velkaro
