// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/table.h"

#include "commands/calculator.h"
#include "commands/json_text.h"
#include "platform/exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

namespace velkaro {

// Computes table cells and writes whole tables in four formats. writeTable picks a Writer, whose
// write() walks gear ratios and slips and hands each pair to block(). The text and markdown
// writers survey a block first and then compute its cells again while printing, because titles,
// marks and widths must be known before the first row. The CSV and JSON writers compute a cell
// once and print it at once. In both families a cell reaches onCell one time: from the survey or
// from the row loop.
TableCell computeTableCell(std::string pitch, std::string gearRatio, std::string engineRpm,
                           std::string slip, bool cupped, const NumberFormat& format) {
    TableCell cell;
    // The copies must be taken before the moves below empty the parameters. The speed command
    // works on shown and may write other values back, while pitch, gearRatio, engineRpm and slip
    // keep the texts as given.
    cell.shown.Edit4 = pitch;
    cell.shown.Edit3 = gearRatio;
    cell.shown.Edit1 = engineRpm;
    cell.shown.Edit2 = slip;
    cell.shown.CheckBox1 = cupped;
    cell.pitch = std::move(pitch);
    cell.gearRatio = std::move(gearRatio);
    cell.engineRpm = std::move(engineRpm);
    cell.slip = std::move(slip);
    cell.cupped = cupped;
    // A new calculator per cell keeps the values in use from carrying over, so a cell's defaults
    // do not depend on which cells came before.
    Calculator calculator;
    if (const auto failure = runSpeedCommand(
            calculator, cell.shown, [&cell](const std::string& text) { cell.warning = text; },
            format)) {
        cell.failure = failure;
        cell.error = errorBoxText(mathFailureText(*failure));
    }
    return cell;
}

std::string tableCellText(const TableCell& cell, const SpeedUnitTexts& unit) {
    // The unit's member pointer picks the field of shown: km/h reads StaticText1. An error takes
    // precedence over whatever that field holds.
    return cell.error ? *cell.error : cell.shown.*unit.field;
}

std::vector<std::string> tableCellNotes(const TableCell& cell) {
    const std::string where = "pitch " + cell.pitch + ", gear " + cell.gearRatio + ", rpm " +
                              cell.engineRpm + ", slip " + cell.slip + ": ";
    std::vector<std::string> notes;
    // The warning precedes the error when a cell has both, and a cell with neither gives an empty
    // list.
    if (cell.warning) {
        notes.push_back(where + "Warning: " + *cell.warning);
    }
    if (cell.error) {
        notes.push_back(where + "Error: " + *cell.error);
    }
    return notes;
}

const char* tableAxisOption(TableAxisKind axis) {
    switch (axis) {
    case TableAxisKind::gearRatio:
        return "gear";
    case TableAxisKind::slip:
        return "slip";
    case TableAxisKind::engineRpm:
        return "rpm";
    case TableAxisKind::pitch:
        break;
    }
    return "pitch";
}

const char* tableGridProblemText(TableGridProblem problem) {
    switch (problem) {
    case TableGridProblem::rangeNotThreeParts:
        return "a range is FROM:TO:STEP";
    case TableGridProblem::rangeNotNumbers:
        return "FROM, TO and STEP must be numbers";
    case TableGridProblem::stepNotAboveZero:
        return "the step must be above zero";
    case TableGridProblem::fromAboveTo:
        return "FROM is above TO";
    case TableGridProblem::tooManyCells:
        break;
    }
    return "";
}

std::optional<TableFormat> tableFormatByName(std::string_view name) {
    // The match is exact, so "CSV" gives nothing.
    if (name == "text") {
        return TableFormat::text;
    }
    if (name == "markdown") {
        return TableFormat::markdown;
    }
    if (name == "csv") {
        return TableFormat::csv;
    }
    if (name == "json") {
        return TableFormat::json;
    }
    return std::nullopt;
}

namespace {

// Printed with a single backslash, 11 characters in all, which is the least width of the rpm
// column in text tables.
const char* const kCorner = "rpm \\ pitch";
// The mark of a cell computed from defaults, and the footnote under its block.
const char* const kFromDefaultsMark = "*";
const char* const kFromDefaultsNote =
    "* an input is no number: defaults stand in from it on, as in the window";

// Walks the grid block by block (gear ratio, then slip) and writes it.
class Writer {
  public:
    // References are kept, not copies, so the arguments must outlive the writer; writeTable
    // creates and uses it within one call.
    Writer(std::ostream& out, const TableGrid& grid,
           const std::vector<const SpeedUnitTexts*>& units, const NumberFormat& format,
           const std::function<void(const TableCell&)>& onCell)
        : out_(out), grid_(grid), units_(units), format_(format), onCell_(onCell) {}
    // Needed because writeTable deletes the writers through a pointer to this base.
    virtual ~Writer() = default;

    void write() {
        begin();
        grid_.gearRatios.forEach([&](const std::string& gearRatio) {
            grid_.slips.forEach([&](const std::string& slip) { block(gearRatio, slip); });
        });
        end();
    }

  protected:
    virtual void begin() {}
    virtual void block(const std::string& gearRatio, const std::string& slip) = 0;
    virtual void end() {}

    // Nothing is cached: a second call for the same texts runs the speed command again.
    TableCell cell(const std::string& pitch, const std::string& gearRatio,
                   const std::string& engineRpm, const std::string& slip) const {
        return computeTableCell(pitch, gearRatio, engineRpm, slip, grid_.cupped, format_);
    }
    void reported(const TableCell& cell) const {
        // An empty std::function would throw when called, and the default argument of writeTable
        // is empty.
        if (onCell_) {
            onCell_(cell);
        }
    }

    std::ostream& out_;
    const TableGrid& grid_;
    const std::vector<const SpeedUnitTexts*>& units_;
    const NumberFormat& format_;
    const std::function<void(const TableCell&)>& onCell_;
};

// A cell as a text or markdown block shows it.
std::string markedText(const TableCell& cell, const SpeedUnitTexts& unit) {
    // The survey measures this same text, so the mark is included in the column width.
    return tableCellText(cell, unit) + (cell.fromDefaults() ? kFromDefaultsMark : "");
}

// The blocks of engine speeds (rows) by pitches (columns), one per unit. A
// first pass over the block's cells finds what the rows need before the
// first is written: the title's values, the marks, the column widths.
class BlockWriter : public Writer {
  public:
    using Writer::Writer;

  protected:
    struct Survey {
        std::string gearInUse, slipInUse; // for the title
        bool marked = false;
        // Per unit, the width of the rpm column, then of each pitch column.
        std::vector<std::vector<std::size_t>> widths;
    };

    // Its title names the gear ratio and slip in use, as the speed command
    // writes them back (a gear ratio of 0 is 2), when the cells agree on
    // them; a failed conversion in a cell can leave other values in use, and
    // then the given texts name the block.
    Survey survey(const std::string& gearRatio, const std::string& slip) const {
        Survey s;
        bool first = true, agree = true;
        // Index 0 is the rpm column, which starts at the width of the corner text; the pitch
        // columns follow from index 1, starting at their headings.
        s.widths.assign(units_.size(), std::vector<std::size_t>{std::string(kCorner).size()});
        for (auto& widths : s.widths) {
            grid_.pitches.forEach(
                [&](const std::string& pitch) { widths.push_back(pitch.size()); });
        }
        grid_.engineRpms.forEach([&](const std::string& engineRpm) {
            for (auto& widths : s.widths) {
                widths[0] = std::max(widths[0], engineRpm.size());
            }
            std::size_t column = 1;
            grid_.pitches.forEach([&](const std::string& pitch) {
                const TableCell c = cell(pitch, gearRatio, engineRpm, slip);
                // Reported in this pass alone, as the printing pass computes the cells again and
                // would repeat the call to onCell.
                reported(c);
                if (first) {
                    s.gearInUse = c.shown.Edit3;
                    s.slipInUse = c.shown.Edit2;
                    first = false;
                } else if (c.shown.Edit3 != s.gearInUse || c.shown.Edit2 != s.slipInUse) {
                    agree = false;
                }
                s.marked = s.marked || c.fromDefaults();
                for (std::size_t u = 0; u < units_.size(); ++u) {
                    // With heading "21" and a cell "79.21*" the column grows from 2 to 6.
                    s.widths[u][column] =
                        std::max(s.widths[u][column], markedText(c, *units_[u]).size());
                }
                ++column;
            });
        });
        // One differing cell is enough to give up both values, so the title falls back on the
        // texts of the grid.
        if (!agree) {
            s.gearInUse = gearRatio;
            s.slipInUse = slip;
        }
        return s;
    }

    // For example "km/h at gear ratio 2, slip 10 %, no cup".
    std::string title(const Survey& s, const SpeedUnitTexts& unit) const {
        return std::string(unit.name) + " at gear ratio " + s.gearInUse + ", slip " + s.slipInUse +
               " %, " + (grid_.cupped ? "with cup" : "no cup");
    }
};

class TextWriter : public BlockWriter {
  public:
    using BlockWriter::BlockWriter;

  protected:
    void begin() override {
        out_ << "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n";
    }
    void block(const std::string& gearRatio, const std::string& slip) override {
        const Survey s = survey(gearRatio, slip);
        for (std::size_t u = 0; u < units_.size(); ++u) {
            const auto& widths = s.widths[u];
            // Right-aligns a text, with two spaces before each column but the first: "5500" in a
            // width of 11 gets 7 spaces. The subtraction is unsigned, so a text wider than
            // surveyed would wrap to a huge count; printing the same texts that survey measured
            // prevents that.
            const auto field = [&](std::size_t column, const std::string& text) {
                out_ << std::string(column == 0 ? 0 : 2, ' ')
                     << std::string(widths[column] - text.size(), ' ') << text;
            };
            out_ << "\n" << title(s, *units_[u]) << "\n";
            field(0, kCorner);
            std::size_t column = 1;
            grid_.pitches.forEach([&](const std::string& pitch) { field(column++, pitch); });
            out_ << "\n";
            grid_.engineRpms.forEach([&](const std::string& engineRpm) {
                field(0, engineRpm);
                // The counter is shared with the heading row and has to restart for each engine
                // speed.
                column = 1;
                grid_.pitches.forEach([&](const std::string& pitch) {
                    // Computed anew for each unit, so three units cost four runs per cell with the
                    // survey's.
                    field(column++,
                          markedText(cell(pitch, gearRatio, engineRpm, slip), *units_[u]));
                });
                out_ << "\n";
            });
            if (s.marked) {
                out_ << kFromDefaultsNote << "\n";
            }
        }
    }
};

// A table row is one line: a line break inside an item is written as <br>,
// which GitHub's and most other renderers show as one.
std::string markdownEscaped(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            // Adds one when a carriage return is followed by a line feed, so the pair gives one
            // break, not two.
            i += ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            escaped += "<br>";
            continue;
        }
        // A bare pipe would end the table cell.
        if (ch == '|') {
            escaped += '\\';
        }
        escaped += ch;
    }
    return escaped;
}

class MarkdownWriter : public BlockWriter {
  public:
    using BlockWriter::BlockWriter;

  protected:
    void block(const std::string& gearRatio, const std::string& slip) override {
        const Survey s = survey(gearRatio, slip);
        for (const SpeedUnitTexts* unit : units_) {
            // Markdown needs a blank line between one table and the next title, so first_ spans
            // blocks and units alike.
            out_ << (first_ ? "" : "\n") << "**" << markdownEscaped(title(s, *unit)) << "**\n\n| "
                 << kCorner;
            first_ = false;
            grid_.pitches.forEach(
                [&](const std::string& pitch) { out_ << " | " << markdownEscaped(pitch); });
            out_ << " |\n|---:";
            // The alignment mark of the rpm column is already written and the loop adds one per
            // pitch, so two pitches give three marks.
            for (double i = 0; i < grid_.pitches.count(); ++i) {
                out_ << "|---:";
            }
            out_ << "|\n";
            grid_.engineRpms.forEach([&](const std::string& engineRpm) {
                out_ << "| " << markdownEscaped(engineRpm);
                grid_.pitches.forEach([&](const std::string& pitch) {
                    const TableCell c = cell(pitch, gearRatio, engineRpm, slip);
                    // Escaped: a bare "*" may start emphasis.
                    out_ << " | " << markdownEscaped(tableCellText(c, *unit))
                         << (c.fromDefaults() ? "\\" : "")
                         << (c.fromDefaults() ? kFromDefaultsMark : "");
                });
                out_ << " |\n";
            });
            if (s.marked) {
                // The note begins with "* ", which markdown would take as a list item without the
                // backslash. The blank line ends the table first.
                out_ << "\n\\" << kFromDefaultsNote << "\n";
            }
        }
    }

  private:
    bool first_ = true;
};

// One line per cell, each cell computed once.
class RowWriter : public Writer {
  public:
    using Writer::Writer;

  protected:
    void block(const std::string& gearRatio, const std::string& slip) override {
        grid_.engineRpms.forEach([&](const std::string& engineRpm) {
            grid_.pitches.forEach([&](const std::string& pitch) {
                const TableCell c = cell(pitch, gearRatio, engineRpm, slip);
                // The line is written before onCell runs, so a callback that prints notes does so
                // after the cell's own line.
                row(c);
                reported(c);
            });
        });
    }
    virtual void row(const TableCell& cell) = 0;
};

class CsvWriter : public RowWriter {
  public:
    // Written out because the inherited constructor has no place for the separator.
    CsvWriter(std::ostream& out, const TableGrid& grid,
              const std::vector<const SpeedUnitTexts*>& units, const NumberFormat& format,
              const std::function<void(const TableCell&)>& onCell, char separator)
        : RowWriter(out, grid, units, format, onCell), separator_(separator) {}

  protected:
    void begin() override {
        const char s = separator_;
        out_ << "pitch" << s << "gear" << s << "rpm" << s << "slip" << s << "cup";
        for (const SpeedUnitTexts* unit : units_) {
            out_ << s << unit->option;
        }
        out_ << s << "warning" << s << "error\n";
    }
    void row(const TableCell& cell) override {
        const char s = separator_;
        out_ << field(cell.pitch) << s << field(cell.gearRatio) << s << field(cell.engineRpm) << s
             << field(cell.slip) << s << (cell.cupped ? "true" : "false");
        for (const SpeedUnitTexts* unit : units_) {
            // A failed cell leaves its speed columns empty and puts the text in the last column,
            // so error text does not mix with numbers.
            out_ << s << (cell.error ? "" : field(cell.shown.*unit->field));
        }
        out_ << s << field(cell.warning.value_or("")) << s << field(cell.error.value_or(""))
             << "\n";
    }

  private:
    // Quotes against the writer's own separator: 79,21 stays bare with ';' and is quoted with ','.
    std::string field(const std::string& text) const { return csvField(text, separator_); }
    char separator_;
};

class JsonWriter : public RowWriter {
  public:
    using RowWriter::RowWriter;

  protected:
    void begin() override { out_ << "["; }
    void row(const TableCell& cell) override {
        // ordered_json keeps the keys in this order; the plain json type would sort them by name.
        nlohmann::ordered_json row = {{"pitch", cell.pitch},
                                      {"gear", cell.gearRatio},
                                      {"rpm", cell.engineRpm},
                                      {"slip", cell.slip},
                                      {"cup", cell.cupped}};
        for (const SpeedUnitTexts* unit : units_) {
            // Speeds go out as strings in the caller's number format, not as JSON numbers; a
            // failed cell gives null.
            row[unit->option] =
                cell.error ? nlohmann::json(nullptr) : nlohmann::json(cell.shown.*unit->field);
        }
        row["warning"] = textOrNull(cell.warning);
        row["error"] = textOrNull(cell.error);
        // Texts typed as bytes that are no UTF-8 cannot go into JSON as they are.
        out_ << (first_ ? "\n" : ",\n")
             << row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // From here on rows start with a comma, which avoids a trailing one before the closing
        // bracket.
        first_ = false;
    }
    void end() override { out_ << "\n]\n"; }

  private:
    bool first_ = true;
};

} // namespace

std::string csvField(const std::string& text, char separator) {
    // find_first_of takes a C string here, so the array has to end in a null character.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char ch : text) {
        // A quote is copied and then added once more: a"b becomes "a""b".
        quoted += ch;
        if (ch == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void writeTable(std::ostream& out, const TableGrid& grid,
                const std::vector<const SpeedUnitTexts*>& units, TableFormat format,
                const NumberFormat& numberFormat,
                const std::function<void(const TableCell&)>& onCell, char csvSeparator) {
    std::unique_ptr<Writer> writer;
    switch (format) {
    case TableFormat::text:
        writer = std::make_unique<TextWriter>(out, grid, units, numberFormat, onCell);
        break;
    case TableFormat::markdown:
        writer = std::make_unique<MarkdownWriter>(out, grid, units, numberFormat, onCell);
        break;
    case TableFormat::csv:
        // CSV is the one format that takes the separator.
        writer = std::make_unique<CsvWriter>(out, grid, units, numberFormat, onCell, csvSeparator);
        break;
    case TableFormat::json:
        writer = std::make_unique<JsonWriter>(out, grid, units, numberFormat, onCell);
        break;
    }
    writer->write();
}

} // namespace velkaro
