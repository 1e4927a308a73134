// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/table.h"
#include "cli/commands.h"
#include "cli/printable.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <string_view>

namespace velkaro {

namespace {

// The units --unit names (all three when it is missing), in the order given.
std::vector<const SpeedUnitTexts*> unitsFrom(const Arguments& args) {
    const auto given = args.all("unit");
    std::vector<const SpeedUnitTexts*> units;
    // No --unit at all selects the whole table of units, in table order.
    if (given.empty()) {
        for (const auto& unit : kSpeedUnits) {
            units.push_back(&unit);
        }
        return units;
    }
    for (const auto& value : given) {
        std::size_t start = 0;
        // The flag is tested after an item is taken, so a value without a comma still gives one
        // name. "kmh,kn" gives "kmh" with more true, then "kn" with more false.
        for (bool more = true; more;) {
            const std::size_t end = value.find(',', start);
            more = end != std::string::npos;
            const std::string name = value.substr(start, more ? end - start : std::string::npos);
            // On the last item end is npos and this wraps to 0, which does no harm because the
            // loop then stops.
            start = end + 1;
            const SpeedUnitTexts* unit = speedUnitByOption(name);
            if (unit == nullptr) {
                throw UsageError("--unit " + name + ": not a unit (kmh, mph or kn)");
            }
            // Units are compared by address, and the first mention fixes the place: "kn,kmh,kn"
            // gives kn, then kmh.
            if (std::find(units.begin(), units.end(), unit) == units.end()) {
                units.push_back(unit);
            }
        }
    }
    return units;
}

// The limit must be a plain run of digits. from_chars skips no blanks and takes no sign for an
// unsigned type, and a number too large for size_t comes back as an error.
std::size_t maxCellsFrom(const Arguments& args) {
    const auto text = args.one("max-cells");
    if (!text) {
        return kDefaultMaxTableCells;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Comparing end with the end of the text refuses trailing characters, as in "100x", where
    // parsing stops after the digits.
    if (error != std::errc() || end != text->data() + text->size() || value == 0) {
        throw UsageError("--max-cells " + *text + ": not a whole number above zero");
    }
    return value;
}

// The axes from --gear, --slip, --rpm and --pitch; throws UsageError for a
// malformed range and for more cells than --max-cells (10000 when missing)
// allows, before any is built.
TableGrid gridFrom(const Arguments& args, const NumberFormat& format) {
    const std::size_t maxCells = maxCellsFrom(args);
    try {
        return makeTableGrid({args.all("gear"), args.all("slip"), args.all("rpm"),
                              args.all("pitch"), args.has("cup")},
                             maxCells, format);
    } catch (const TableGridError& refused) {
        // Problems other than the cell count belong to one item, so the message names its axis
        // option and quotes it.
        if (refused.problem != TableGridProblem::tooManyCells) {
            throw UsageError(std::string("--") + tableAxisOption(refused.axis) + " " +
                             refused.item + ": " + tableGridProblemText(refused.problem));
        }
        // The cell count is a double and may exceed what long long holds, where the cast would be
        // undefined. From 1e15 on, a fixed text stands in for the number.
        throw UsageError("--max-cells " + std::to_string(maxCells) + ": the grid has " +
                         (refused.cells < 1e15
                              ? std::to_string(static_cast<long long>(refused.cells))
                              : std::string("more than 10^15")) +
                         " cells; raise --max-cells to allow it");
    }
}

// --csv-separator: ",", ";", "|" or a tab (the character itself or "\t"),
// and only with --format csv.
char csvSeparatorFrom(const Arguments& args, TableFormat tableFormat) {
    const auto given = args.one("csv-separator");
    if (!given) {
        return ',';
    }
    // A separator given with another format is refused, not silently ignored.
    if (tableFormat != TableFormat::csv) {
        throw UsageError("--csv-separator goes with --format csv");
    }
    // Shells often pass \t as two characters, a backslash and a t, which become one real tab here.
    const std::string text = *given == "\\t" ? "\t" : *given;
    // The size test comes first, so an empty text or one such as ";;" is refused before its first
    // character is looked up.
    if (text.size() != 1 || std::string_view(",;|\t").find(text[0]) == std::string_view::npos) {
        throw UsageError("--csv-separator takes \",\", \";\", \"|\" or a tab, not '" +
                         printable(*given) + "'");
    }
    return text[0];
}

} // namespace

int runTable(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    // Units, grid, format and separator are all settled before writeTable, so a usage error from
    // them leaves no partial table on the output.
    const auto units = unitsFrom(args);
    const TableGrid grid = gridFrom(args, format);
    const std::string layout = args.one("format").value_or("text");
    const auto tableFormat = tableFormatByName(layout);
    if (!tableFormat) {
        throw UsageError("--format " + layout + ": not a format (text, csv, json or markdown)");
    }
    const char csvSeparator = csvSeparatorFrom(args, *tableFormat);
    Reporter reporter(err);
    writeTable(
        out, grid, units, *tableFormat, format,
        [&reporter](const TableCell& cell) {
            // Notes on a cell go to the error stream, apart from the table. One note is enough to
            // make the exit status 1, although the table is written.
            for (const auto& note : tableCellNotes(cell)) {
                reporter.note(note);
            }
        },
        csvSeparator);
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
