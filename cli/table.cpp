#include "cli/commands.h"
#include "cli/table_grid.h"
#include "platform/exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

namespace velkaro {

namespace {

// One speed command of the grid, on a fresh calculator: what
// `velkaro-cli speed` shows for the same texts.
struct Cell {
    const std::string *pitch, *engineRpm; // as the grid gives them
    WindowTexts shown;
    std::optional<std::string> warning, failure;
};

// The cells of one gear ratio and slip, engine speed by engine speed, each
// pitch in turn. Only one block is held at a time, so a grid may be large.
struct Block {
    const std::string& gearRatio;
    const std::string& slip;
    std::vector<Cell> cells;
    std::string gearInUse, slipInUse; // for the title

    const Cell& at(std::size_t rpm, std::size_t pitch, const Grid& grid) const {
        return cells[rpm * grid.pitches.size() + pitch];
    }
};

// Runs the block's speed commands. Its title names the gear ratio and slip
// in use, as the speed command writes them back (a gear ratio of 0 is 2),
// when the cells agree on them; a failed conversion in a cell can leave
// other values in use, and then the given texts name the block.
Block computeBlock(const Grid& grid, const std::string& gearRatio, const std::string& slip,
                   std::span<const std::string> engineRpms, const NumberFormat& format) {
    Block block{gearRatio, slip, {}, {}, {}};
    for (const auto& engineRpm : engineRpms) {
        for (const auto& pitch : grid.pitches) {
            Cell cell{&pitch, &engineRpm, {}, {}, {}};
            cell.shown.Edit4 = pitch;
            cell.shown.Edit3 = gearRatio;
            cell.shown.Edit1 = engineRpm;
            cell.shown.Edit2 = slip;
            cell.shown.CheckBox1 = grid.cupped;
            Calculator calculator;
            cell.failure = runSpeedCommand(
                calculator, cell.shown, [&cell](const std::string& text) { cell.warning = text; },
                format);
            block.cells.push_back(std::move(cell));
        }
    }
    const WindowTexts& first = block.cells.front().shown;
    const bool agree = std::all_of(block.cells.begin(), block.cells.end(), [&](const Cell& cell) {
        return cell.shown.Edit3 == first.Edit3 && cell.shown.Edit2 == first.Edit2;
    });
    block.gearInUse = agree ? first.Edit3 : gearRatio;
    block.slipInUse = agree ? first.Edit2 : slip;
    return block;
}

// The text of a cell in one unit: the shown speed, or the error box text.
std::string cellText(const Cell& cell, const SpeedColumn& unit) {
    return cell.failure ? errorBoxText(*cell.failure) : cell.shown.*unit.field;
}

const char* const kCorner = "rpm \\ pitch";

// Writes the table block by block in one of the formats.
class Writer {
  public:
    Writer(std::ostream& out, const Grid& grid, const std::vector<const SpeedColumn*>& units)
        : out_(out), grid_(grid), units_(units) {}
    virtual ~Writer() = default;
    // Whether the writer takes a block one engine speed at a time, which
    // keeps a large grid out of memory.
    virtual bool byRow() const { return false; }
    virtual void begin() {}
    virtual void block(const Block& block) = 0;
    virtual void end() {}

  protected:
    std::string title(const Block& block, const SpeedColumn& unit) const {
        return std::string(unit.name) + " at gear ratio " + block.gearInUse + ", slip " +
               block.slipInUse + " %, " + (grid_.cupped ? "with cup" : "no cup");
    }

    std::ostream& out_;
    const Grid& grid_;
    const std::vector<const SpeedColumn*>& units_;
};

class TextWriter : public Writer {
  public:
    using Writer::Writer;
    void begin() override {
        out_ << "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n";
    }
    void block(const Block& block) override {
        for (const SpeedColumn* unit : units_) {
            std::vector<std::vector<std::string>> rows{{kCorner}};
            rows[0].insert(rows[0].end(), grid_.pitches.begin(), grid_.pitches.end());
            for (std::size_t rpm = 0; rpm < grid_.engineRpms.size(); ++rpm) {
                rows.push_back({grid_.engineRpms[rpm]});
                for (std::size_t pitch = 0; pitch < grid_.pitches.size(); ++pitch) {
                    rows.back().push_back(cellText(block.at(rpm, pitch, grid_), *unit));
                }
            }
            std::vector<std::size_t> widths(rows[0].size(), 0);
            for (const auto& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    widths[i] = std::max(widths[i], row[i].size());
                }
            }
            out_ << "\n" << title(block, *unit) << "\n";
            for (const auto& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    out_ << std::string(i == 0 ? 0 : 2, ' ')
                         << std::string(widths[i] - row[i].size(), ' ') << row[i];
                }
                out_ << "\n";
            }
        }
    }
};

std::string markdownEscaped(const std::string& text) {
    std::string escaped;
    for (const char ch : text) {
        if (ch == '|') {
            escaped += '\\';
        }
        escaped += ch;
    }
    return escaped;
}

class MarkdownWriter : public Writer {
  public:
    using Writer::Writer;
    void block(const Block& block) override {
        for (const SpeedColumn* unit : units_) {
            out_ << (first_ ? "" : "\n") << "**" << markdownEscaped(title(block, *unit))
                 << "**\n\n| " << kCorner;
            first_ = false;
            for (const auto& pitch : grid_.pitches) {
                out_ << " | " << markdownEscaped(pitch);
            }
            out_ << " |\n|---:";
            for (std::size_t i = 0; i < grid_.pitches.size(); ++i) {
                out_ << "|---:";
            }
            out_ << "|\n";
            for (std::size_t rpm = 0; rpm < grid_.engineRpms.size(); ++rpm) {
                out_ << "| " << markdownEscaped(grid_.engineRpms[rpm]);
                for (std::size_t pitch = 0; pitch < grid_.pitches.size(); ++pitch) {
                    out_ << " | " << markdownEscaped(cellText(block.at(rpm, pitch, grid_), *unit));
                }
                out_ << " |\n";
            }
        }
    }

  private:
    bool first_ = true;
};

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char ch : text) {
        quoted += ch;
        if (ch == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

class CsvWriter : public Writer {
  public:
    using Writer::Writer;
    bool byRow() const override { return true; }
    void begin() override {
        out_ << "pitch,gear,rpm,slip,cup";
        for (const SpeedColumn* unit : units_) {
            out_ << "," << unit->option;
        }
        out_ << ",warning,error\n";
    }
    void block(const Block& block) override {
        for (const Cell& cell : block.cells) {
            out_ << csvField(*cell.pitch) << "," << csvField(block.gearRatio) << ","
                 << csvField(*cell.engineRpm) << "," << csvField(block.slip) << ","
                 << (grid_.cupped ? "true" : "false");
            for (const SpeedColumn* unit : units_) {
                out_ << "," << (cell.failure ? "" : csvField(cell.shown.*unit->field));
            }
            out_ << "," << csvField(cell.warning.value_or("")) << ","
                 << csvField(cell.failure ? errorBoxText(*cell.failure) : "") << "\n";
        }
    }
};

class JsonWriter : public Writer {
  public:
    using Writer::Writer;
    bool byRow() const override { return true; }
    void begin() override { out_ << "["; }
    void block(const Block& block) override {
        const auto textOrNull = [](const std::optional<std::string>& text) {
            return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
        };
        for (const Cell& cell : block.cells) {
            nlohmann::ordered_json row = {{"pitch", *cell.pitch},
                                          {"gear", block.gearRatio},
                                          {"rpm", *cell.engineRpm},
                                          {"slip", block.slip},
                                          {"cup", grid_.cupped}};
            for (const SpeedColumn* unit : units_) {
                row[unit->option] = cell.failure ? nlohmann::json(nullptr)
                                                 : nlohmann::json(cell.shown.*unit->field);
            }
            row["warning"] = textOrNull(cell.warning);
            row["error"] = textOrNull(cell.failure ? std::optional(errorBoxText(*cell.failure))
                                                   : std::nullopt);
            // Texts typed as bytes that are no UTF-8 cannot go into JSON as they are.
            out_ << (first_ ? "\n" : ",\n")
                 << row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            first_ = false;
        }
    }
    void end() override { out_ << "\n]\n"; }

  private:
    bool first_ = true;
};

std::unique_ptr<Writer> writerFor(const std::string& layout, std::ostream& out, const Grid& grid,
                                  const std::vector<const SpeedColumn*>& units) {
    if (layout == "text") {
        return std::make_unique<TextWriter>(out, grid, units);
    }
    if (layout == "markdown") {
        return std::make_unique<MarkdownWriter>(out, grid, units);
    }
    if (layout == "csv") {
        return std::make_unique<CsvWriter>(out, grid, units);
    }
    if (layout == "json") {
        return std::make_unique<JsonWriter>(out, grid, units);
    }
    throw UsageError("--format " + layout + ": not a format (text, csv, json or markdown)");
}

// The warnings and failures, one line per cell, as `velkaro-cli speed`
// reports them, after the cell's inputs.
void reportCells(const Block& block, Reporter& reporter) {
    for (const Cell& cell : block.cells) {
        const std::string where = "pitch " + *cell.pitch + ", gear " + block.gearRatio + ", rpm " +
                                  *cell.engineRpm + ", slip " + block.slip + ": ";
        if (cell.warning) {
            reporter.note(where + "Warning: " + *cell.warning);
        }
        if (cell.failure) {
            reporter.note(where + "Error: " + errorBoxText(*cell.failure));
        }
    }
}

} // namespace

int runTable(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    checkOptions(args, {"pitch", "gear", "rpm", "slip", "unit", "format", "max-cells"}, {"cup"}, 0);
    const auto units = unitsFrom(args);
    const Grid grid = gridFrom(args, format);
    const auto writer = writerFor(args.one("format").value_or("text"), out, grid, units);
    Reporter reporter(err);
    writer->begin();
    for (const auto& gearRatio : grid.gearRatios) {
        for (const auto& slip : grid.slips) {
            const std::span<const std::string> engineRpms(grid.engineRpms);
            const std::size_t rows = writer->byRow() ? 1 : engineRpms.size();
            for (std::size_t first = 0; first < engineRpms.size(); first += rows) {
                const Block block =
                    computeBlock(grid, gearRatio, slip, engineRpms.subspan(first, rows), format);
                writer->block(block);
                reportCells(block, reporter);
            }
        }
    }
    writer->end();
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
