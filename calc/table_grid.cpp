// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/table_grid.h"

#include "platform/exceptions.h"

#include <cmath>
#include <optional>

namespace velkaro {

namespace {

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
    // The tolerance keeps a TO that the steps reach up to rounding, as in
    // 0.7:1:0.1.
    return Range{from, step, std::floor((to - from) / step + 1e-9) + 1};
}

std::string TableAxis::rangeValue(const Range& range, double i) const {
    return FloatToStr(range.from + i * range.step, format_);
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
