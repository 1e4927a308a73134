// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/table_grid.h"

#include "calc/formula_steps.h"
#include "platform/exceptions.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velkaro {

namespace {

// Steps added to the count of a range, so that a TO that the steps reach up
// to rounding counts, as in 0.7:1:0.1 (0.3 / 0.1 is a little below 3).
constexpr double kReachedUpToRounding = 1e-9;

// The parts of a range item between its colons.
std::vector<std::string> colonParts(std::string_view item) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = item.find(':', start);
        parts.emplace_back(item.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

} // namespace

TableGridError::TableGridError(TableAxisKind axis, std::string item, TableGridProblem problem,
                               double cells)
    : std::runtime_error("table grid refused"), axis(axis), item(std::move(item)), problem(problem),
      cells(cells) {}

char tableListSeparator(const NumberFormat& format) {
    return format.decimalSeparator == ',' ? ';' : ',';
}

TableAxis::TableAxis(TableAxisKind kind, const std::vector<std::string>& values,
                     const NumberFormat& format)
    : kind_(kind), format_(format), lists_(values) {
    if (lists_.empty()) {
        lists_.emplace_back("0"); // the fresh window's field
    }
    // Every item read once here, to check the ranges and count the values.
    forEachItem([&](std::string_view item) {
        const std::optional<Range> range = rangeOf(item);
        count_ += range ? range->count : 1;
    });
}

std::optional<TableAxis::Range> TableAxis::rangeOf(std::string_view item) const {
    if (item.find(':') == std::string_view::npos) {
        return std::nullopt;
    }
    const auto refuse = [&](TableGridProblem problem) {
        return TableGridError(kind_, std::string(item), problem);
    };
    const auto parts = colonParts(item);
    if (parts.size() != 3) {
        throw refuse(TableGridProblem::rangeNotThreeParts);
    }
    double from = 0, to = 0, step = 0;
    try {
        from = StrToFloat(parts[0], format_);
        to = StrToFloat(parts[1], format_);
        step = StrToFloat(parts[2], format_);
    } catch (const EConvertError&) {
        throw refuse(TableGridProblem::rangeNotNumbers);
    }
    if (!(step > 0)) {
        throw refuse(TableGridProblem::stepNotAboveZero);
    }
    if (from > to) {
        throw refuse(TableGridProblem::fromAboveTo);
    }
    // The steps between FROM and TO, counted in the extended format:
    // (TO - FROM) / STEP + tolerance, then cut to a whole number. Only a
    // count beyond the double range fails (a grid refused for its size).
    StepRun run;
    double steps = 0;
    run(steps, [&] { return (Extended(to) - from) / step + kReachedUpToRounding; });
    if (run.failed()) {
        return Range{from, step, std::numeric_limits<double>::infinity(), std::nullopt};
    }
    const double whole = std::floor(steps);
    // Where the steps reach TO up to rounding, TO itself is the last value:
    // -1:0:0.1 ends in 0, not in 10 * 0.1 - 1, which is 5.55E-17.
    const bool reachesTo = steps - whole <= 2 * kReachedUpToRounding;
    return Range{from, step, whole + 1, reachesTo ? std::optional<double>(to) : std::nullopt};
}

std::string TableAxis::rangeValue(const Range& range, double i) const {
    // FROM + i * STEP in the extended format, then stored as a double: the
    // product and the sum keep 11 bits more than doubles, so the value is
    // (all but always) the double nearest to the exact FROM + i * STEP. In
    // doubles -10:10:0.3 showed -0.700000000000001 for -0.7. It cannot fail:
    // the value lies between FROM and TO.
    if (range.to && i + 1 == range.count) {
        return FloatToStr(*range.to, format_);
    }
    StepRun run;
    double value = range.from;
    run(value, [&] { return Extended(range.step) * i + range.from; });
    return FloatToStr(value, format_);
}

std::string TableAxis::at(std::size_t index) const {
    auto remaining = static_cast<double>(index);
    std::optional<std::string> found;
    forEachItem([&](std::string_view item) {
        if (found) {
            return;
        }
        const std::optional<Range> range = rangeOf(item);
        const double count = range ? range->count : 1;
        if (remaining < count) {
            found = range ? rangeValue(*range, remaining) : std::string(item);
        }
        remaining -= count;
    });
    if (!found) {
        throw std::out_of_range("TableAxis::at");
    }
    return *found;
}

double TableGrid::cellCount() const {
    return gearRatios.count() * slips.count() * engineRpms.count() * pitches.count();
}

TableGrid makeTableGrid(const TableGridInput& input, std::size_t maxCells,
                        const NumberFormat& format) {
    TableGrid grid{TableAxis(TableAxisKind::gearRatio, input.gearRatios, format),
                   TableAxis(TableAxisKind::slip, input.slips, format),
                   TableAxis(TableAxisKind::engineRpm, input.engineRpms, format),
                   TableAxis(TableAxisKind::pitch, input.pitches, format), input.cupped};
    if (const double cells = grid.cellCount(); cells > static_cast<double>(maxCells)) {
        throw TableGridError(TableAxisKind::pitch, "", TableGridProblem::tooManyCells, cells);
    }
    return grid;
}

} // namespace velkaro
