#include "calc/window_texts.h"
#include "cli/commands.h"
#include "platform/exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <vector>

namespace velkaro {

namespace {

struct Unit {
    const char* option; // as --unit takes it
    const char* name;   // as the speed command prints it
    std::string WindowTexts::*field;
};

constexpr std::array<Unit, 3> kUnits = {{{"kmh", "km/h", &WindowTexts::StaticText1},
                                         {"mph", "mph", &WindowTexts::StaticText2},
                                         {"kn", "knots", &WindowTexts::StaticText3}}};

constexpr std::size_t kDefaultMaxCells = 10000;

// One speed command of the grid, on a fresh calculator: what
// `velkaro-cli speed` shows for the same texts.
struct Cell {
    std::string pitch, gearRatio, engineRpm, slip; // as the grid gives them
    WindowTexts shown;
    std::optional<std::string> warning, failure;
};

// An axis item is a text for the entry field, or FROM:TO:STEP.
struct Range {
    double from, to, step;
    double count; // a double, so that a huge range is refused before it is built
};

char listSeparator(const NumberFormat& format) {
    return format.decimalSeparator == ',' ? ';' : ',';
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + 1) {
        items.push_back(text.substr(start, end - start));
    }
    items.push_back(text.substr(start));
    return items;
}

std::optional<Range> parseRange(const std::string& option, const std::string& item,
                                const NumberFormat& format) {
    const auto parts = split(item, ':');
    if (parts.size() == 1) {
        return std::nullopt;
    }
    const auto malformed = [&](const std::string& why) {
        return UsageError("--" + option + " " + item + ": " + why);
    };
    if (parts.size() != 3) {
        throw malformed("a range is FROM:TO:STEP");
    }
    Range range{};
    try {
        range.from = StrToFloat(parts[0], format);
        range.to = StrToFloat(parts[1], format);
        range.step = StrToFloat(parts[2], format);
    } catch (const EConvertError&) {
        throw malformed("FROM, TO and STEP must be numbers");
    }
    if (!(range.step > 0)) {
        throw malformed("the step must be above zero");
    }
    if (range.from > range.to) {
        throw malformed("FROM is above TO");
    }
    // The tolerance keeps a TO that the steps reach up to rounding, as in
    // 0.7:1:0.1.
    range.count = std::floor((range.to - range.from) / range.step + 1e-9) + 1;
    return range;
}

struct Axis {
    std::string option;
    std::vector<std::string> items; // the option's values split into items
};

Axis axisFrom(const Arguments& args, const std::string& option, const NumberFormat& format) {
    Axis axis{option, {}};
    const auto values = args.all(option);
    if (values.empty()) {
        axis.items.push_back("0"); // the fresh window's field
    }
    for (const auto& value : values) {
        for (auto& item : split(value, listSeparator(format))) {
            axis.items.push_back(std::move(item));
        }
    }
    return axis;
}

double countOf(const Axis& axis, const NumberFormat& format) {
    double count = 0;
    for (const auto& item : axis.items) {
        const auto range = parseRange(axis.option, item, format);
        count += range ? range->count : 1;
    }
    return count;
}

// Call only once the count is known to be small.
std::vector<std::string> textsOf(const Axis& axis, const NumberFormat& format) {
    std::vector<std::string> texts;
    for (const auto& item : axis.items) {
        const auto range = parseRange(axis.option, item, format);
        if (!range) {
            texts.push_back(item);
            continue;
        }
        for (double i = 0; i < range->count; ++i) {
            texts.push_back(FloatToStr(range->from + i * range->step, format));
        }
    }
    return texts;
}

std::vector<const Unit*> unitsFrom(const Arguments& args) {
    const auto given = args.all("unit");
    std::vector<const Unit*> units;
    if (given.empty()) {
        for (const auto& unit : kUnits) {
            units.push_back(&unit);
        }
        return units;
    }
    for (const auto& value : given) {
        for (const auto& name : split(value, ',')) {
            const auto it = std::find_if(kUnits.begin(), kUnits.end(),
                                         [&](const Unit& u) { return name == u.option; });
            if (it == kUnits.end()) {
                throw UsageError("--unit " + name + ": not a unit (kmh, mph or kn)");
            }
            if (std::find(units.begin(), units.end(), &*it) == units.end()) {
                units.push_back(&*it);
            }
        }
    }
    return units;
}

std::size_t maxCellsFrom(const Arguments& args) {
    const auto text = args.one("max-cells");
    if (!text) {
        return kDefaultMaxCells;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value == 0) {
        throw UsageError("--max-cells " + *text + ": not a whole number above zero");
    }
    return value;
}

// Gear ratios, slips, engine speeds and pitches; the cells run pitch
// fastest, then engine speed, slip and gear ratio.
struct Grid {
    std::vector<std::string> gearRatios, slips, engineRpms, pitches;
    bool cupped = false;
    std::vector<Cell> cells;

    const Cell& at(std::size_t gear, std::size_t slip, std::size_t rpm, std::size_t pitch) const {
        return cells[((gear * slips.size() + slip) * engineRpms.size() + rpm) * pitches.size() +
                     pitch];
    }
};

Grid computeGrid(const Arguments& args, const NumberFormat& format) {
    const std::array<Axis, 4> axes = {axisFrom(args, "gear", format),
                                      axisFrom(args, "slip", format), axisFrom(args, "rpm", format),
                                      axisFrom(args, "pitch", format)};
    const std::size_t maxCells = maxCellsFrom(args);
    double count = 1;
    for (const auto& axis : axes) {
        count *= countOf(axis, format);
    }
    if (count > static_cast<double>(maxCells)) {
        throw UsageError("--max-cells " + std::to_string(maxCells) + ": the grid has " +
                         (count < 1e15 ? std::to_string(static_cast<long long>(count))
                                       : std::string("more than 10^15")) +
                         " cells; raise --max-cells to allow it");
    }
    Grid grid;
    grid.gearRatios = textsOf(axes[0], format);
    grid.slips = textsOf(axes[1], format);
    grid.engineRpms = textsOf(axes[2], format);
    grid.pitches = textsOf(axes[3], format);
    grid.cupped = args.has("cup");
    for (const auto& gearRatio : grid.gearRatios) {
        for (const auto& slip : grid.slips) {
            for (const auto& engineRpm : grid.engineRpms) {
                for (const auto& pitch : grid.pitches) {
                    Cell cell{pitch, gearRatio, engineRpm, slip, {}, {}, {}};
                    cell.shown.Edit4 = pitch;
                    cell.shown.Edit3 = gearRatio;
                    cell.shown.Edit1 = engineRpm;
                    cell.shown.Edit2 = slip;
                    cell.shown.CheckBox1 = grid.cupped;
                    Calculator calculator;
                    cell.failure = runSpeedCommand(
                        calculator, cell.shown,
                        [&cell](const std::string& text) { cell.warning = text; }, format);
                    grid.cells.push_back(std::move(cell));
                }
            }
        }
    }
    return grid;
}

// The text of a cell in one unit: the shown speed, or the error box text.
std::string cellText(const Cell& cell, const Unit& unit) {
    return cell.failure ? errorBoxText(*cell.failure) : cell.shown.*unit.field;
}

// Names the gear ratio and slip in use, as the speed command writes them
// back (a gear ratio of 0 is 2), when the block's cells agree on them; a
// failed conversion in a cell can leave other values in use, and then the
// given texts name the block.
std::string blockTitle(const Grid& grid, const Unit& unit, std::size_t gear, std::size_t slip) {
    const WindowTexts& first = grid.at(gear, slip, 0, 0).shown;
    bool agree = true;
    for (std::size_t rpm = 0; rpm < grid.engineRpms.size(); ++rpm) {
        for (std::size_t pitch = 0; pitch < grid.pitches.size(); ++pitch) {
            const WindowTexts& shown = grid.at(gear, slip, rpm, pitch).shown;
            agree = agree && shown.Edit3 == first.Edit3 && shown.Edit2 == first.Edit2;
        }
    }
    const std::string& gearRatio = agree ? first.Edit3 : grid.gearRatios[gear];
    const std::string& slipText = agree ? first.Edit2 : grid.slips[slip];
    return std::string(unit.name) + " at gear ratio " + gearRatio + ", slip " + slipText + " %, " +
           (grid.cupped ? "with cup" : "no cup");
}

const char* const kCorner = "rpm \\ pitch";

// Calls `block(unit, gear, slip)` for each block of the text layouts.
template <class Block>
void forEachBlock(const Grid& grid, const std::vector<const Unit*>& units, Block block) {
    for (std::size_t gear = 0; gear < grid.gearRatios.size(); ++gear) {
        for (std::size_t slip = 0; slip < grid.slips.size(); ++slip) {
            for (const Unit* unit : units) {
                block(*unit, gear, slip);
            }
        }
    }
}

void writeText(std::ostream& out, const Grid& grid, const std::vector<const Unit*>& units) {
    out << "Boat speed by engine speed in rpm (rows) and pitch in inches (columns)\n";
    forEachBlock(grid, units, [&](const Unit& unit, std::size_t gear, std::size_t slip) {
        std::vector<std::vector<std::string>> rows{{kCorner}};
        rows[0].insert(rows[0].end(), grid.pitches.begin(), grid.pitches.end());
        for (std::size_t rpm = 0; rpm < grid.engineRpms.size(); ++rpm) {
            rows.push_back({grid.engineRpms[rpm]});
            for (std::size_t pitch = 0; pitch < grid.pitches.size(); ++pitch) {
                rows.back().push_back(cellText(grid.at(gear, slip, rpm, pitch), unit));
            }
        }
        std::vector<std::size_t> widths(rows[0].size(), 0);
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                widths[i] = std::max(widths[i], row[i].size());
            }
        }
        out << "\n" << blockTitle(grid, unit, gear, slip) << "\n";
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                line += std::string(i == 0 ? 0 : 2, ' ') +
                        std::string(widths[i] - row[i].size(), ' ') + row[i];
            }
            out << line << "\n";
        }
    });
}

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

void writeMarkdown(std::ostream& out, const Grid& grid, const std::vector<const Unit*>& units) {
    bool first = true;
    forEachBlock(grid, units, [&](const Unit& unit, std::size_t gear, std::size_t slip) {
        out << (first ? "" : "\n") << "**" << markdownEscaped(blockTitle(grid, unit, gear, slip))
            << "**\n\n| " << kCorner;
        first = false;
        for (const auto& pitch : grid.pitches) {
            out << " | " << markdownEscaped(pitch);
        }
        out << " |\n|---:";
        for (std::size_t i = 0; i < grid.pitches.size(); ++i) {
            out << "|---:";
        }
        out << "|\n";
        for (std::size_t rpm = 0; rpm < grid.engineRpms.size(); ++rpm) {
            out << "| " << markdownEscaped(grid.engineRpms[rpm]);
            for (std::size_t pitch = 0; pitch < grid.pitches.size(); ++pitch) {
                out << " | " << markdownEscaped(cellText(grid.at(gear, slip, rpm, pitch), unit));
            }
            out << " |\n";
        }
    });
}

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

void writeCsv(std::ostream& out, const Grid& grid, const std::vector<const Unit*>& units) {
    out << "pitch,gear,rpm,slip,cup";
    for (const Unit* unit : units) {
        out << "," << unit->option;
    }
    out << ",warning,error\n";
    for (const Cell& cell : grid.cells) {
        out << csvField(cell.pitch) << "," << csvField(cell.gearRatio) << ","
            << csvField(cell.engineRpm) << "," << csvField(cell.slip) << ","
            << (grid.cupped ? "true" : "false");
        for (const Unit* unit : units) {
            out << "," << (cell.failure ? "" : csvField(cell.shown.*unit->field));
        }
        out << "," << csvField(cell.warning.value_or("")) << ","
            << csvField(cell.failure ? errorBoxText(*cell.failure) : "") << "\n";
    }
}

void writeJson(std::ostream& out, const Grid& grid, const std::vector<const Unit*>& units) {
    const auto textOrNull = [](const std::optional<std::string>& text) {
        return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
    };
    out << "[";
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const Cell& cell = grid.cells[i];
        nlohmann::ordered_json row = {{"pitch", cell.pitch},
                                      {"gear", cell.gearRatio},
                                      {"rpm", cell.engineRpm},
                                      {"slip", cell.slip},
                                      {"cup", grid.cupped}};
        for (const Unit* unit : units) {
            row[unit->option] =
                cell.failure ? nlohmann::json(nullptr) : nlohmann::json(cell.shown.*unit->field);
        }
        row["warning"] = textOrNull(cell.warning);
        row["error"] =
            textOrNull(cell.failure ? std::optional(errorBoxText(*cell.failure)) : std::nullopt);
        // Texts typed as bytes that are no UTF-8 cannot go into JSON as they are.
        out << (i == 0 ? "\n" : ",\n")
            << row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    out << "\n]\n";
}

// The warnings and failures, one line per cell, as `velkaro-cli speed`
// reports them, after the cell's inputs.
void reportCells(const Grid& grid, Reporter& reporter) {
    for (const Cell& cell : grid.cells) {
        const std::string where = "pitch " + cell.pitch + ", gear " + cell.gearRatio + ", rpm " +
                                  cell.engineRpm + ", slip " + cell.slip + ": ";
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
    const std::string layout = args.one("format").value_or("text");
    const std::array<std::pair<const char*, void (*)(std::ostream&, const Grid&,
                                                     const std::vector<const Unit*>&)>,
                     4>
        writers = {{{"text", writeText},
                    {"csv", writeCsv},
                    {"json", writeJson},
                    {"markdown", writeMarkdown}}};
    const auto writer = std::find_if(writers.begin(), writers.end(),
                                     [&](const auto& w) { return layout == w.first; });
    if (writer == writers.end()) {
        throw UsageError("--format " + layout + ": not a format (text, csv, json or markdown)");
    }
    const auto units = unitsFrom(args);
    const Grid grid = computeGrid(args, format);
    writer->second(out, grid, units);
    Reporter reporter(err);
    reportCells(grid, reporter);
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
