// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/table_grid.h"

#include "platform/exceptions.h"

#include <cmath>
#include <optional>

namespace velkaro {

namespace {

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
    : kind_(kind), format_(format) {
    std::vector<std::string> texts;
    for (const auto& value : values) {
        for (auto& text : split(value, tableListSeparator(format))) {
            texts.push_back(std::move(text));
        }
    }
    if (values.empty()) {
        texts.push_back("0"); // the fresh window's field
    }
    for (auto& text : texts) {
        const auto parts = split(text, ':');
        if (parts.size() == 1) {
            items_.emplace_back(std::move(text));
            count_ += 1;
            continue;
        }
        const auto refuse = [&](TableGridProblem problem) {
            return TableGridError(kind, text, problem);
        };
        if (parts.size() != 3) {
            throw refuse(TableGridProblem::rangeNotThreeParts);
        }
        double from = 0, to = 0, step = 0;
        try {
            from = StrToFloat(parts[0], format);
            to = StrToFloat(parts[1], format);
            step = StrToFloat(parts[2], format);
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
        const double count = std::floor((to - from) / step + 1e-9) + 1;
        items_.emplace_back(Range{from, step, count});
        count_ += count;
    }
}

std::string TableAxis::rangeValue(const Range& range, double i) const {
    return FloatToStr(range.from + i * range.step, format_);
}

std::string TableAxis::at(std::size_t index) const {
    auto remaining = static_cast<double>(index);
    for (const Item& item : items_) {
        if (const auto* text = std::get_if<std::string>(&item)) {
            if (remaining == 0) {
                return *text;
            }
            remaining -= 1;
            continue;
        }
        const Range& range = std::get<Range>(item);
        if (remaining < range.count) {
            return rangeValue(range, remaining);
        }
        remaining -= range.count;
    }
    throw std::out_of_range("TableAxis::at");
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
