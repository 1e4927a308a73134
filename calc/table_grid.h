// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/extended.h"
#include "platform/numtext.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// The four axes of a table of speed commands: gear ratios and slips make the
// blocks, engine speeds and pitches the rows and columns of a block.
enum class TableAxisKind { gearRatio, slip, engineRpm, pitch };

// Why an axis or a grid is refused. The CLI's English texts are
// `tableGridProblemText` in commands/table.h; the planner and the page word
// the kinds in their own language.
enum class TableGridProblem {
    rangeNotThreeParts, // "17:25"
    rangeNotNumbers,    // "4000:x:250"
    stepNotAboveZero,   // "4000:6000:0"
    fromAboveTo,        // "6000:4000:250"
    tooManyCells,       // more cells than the limit allows
};

struct TableGridError : std::runtime_error {
    TableGridError(TableAxisKind axis, std::string item, TableGridProblem problem,
                   double cells = 0);
    TableAxisKind axis;
    std::string item; // the malformed item; empty for tooManyCells
    TableGridProblem problem;
    double cells; // the grid's cell count, for tooManyCells
};

// One axis: items, each an entry field's text (used as it is, number or not)
// or a range FROM:TO:STEP, which stands for FROM, FROM+STEP, ... up to TO,
// each FROM + i * STEP in the extended format (a TO that the steps reach up
// to rounding counts and is the last value, as in 0.7:1:0.1). The
// lists are kept as given and read item by item as the values are needed:
// nothing is held per item or per value, so an axis costs the size of its
// text, and a grid refused for its size costs no more than that.
//   values {"4000:5000:500,5600"}, separator '.' -> 4000, 4500, 5000, 5600
//   values {"0.7:1:0.1"}                         -> 0.7, 0.8, 0.9, 1
//   values {"-1:0:0.3"}                          -> -1, -0.7, -0.4, -0.1
//   values {"-0.5:0:0.1"}                        -> -0.5, -0.4, ... -0.1, 0
//   values {}                                    -> 0 (a fresh window's field)
class TableAxis {
  public:
    // `values` are the lists given for the axis, each split by
    // tableListSeparator(format). Throws TableGridError for a malformed range.
    TableAxis(TableAxisKind kind, const std::vector<std::string>& values,
              const NumberFormat& format);

    TableAxisKind kind() const { return kind_; }
    // A double, so that a huge range is counted (and refused) before it is walked.
    double count() const { return count_; }

    // Calls visit(text) for each value in order, a range's values as
    // FloatToStr writes them.
    template <class Visit> void forEach(Visit&& visit) const;
    // The value at `index` (below count()), without making the ones before.
    std::string at(std::size_t index) const;

  private:
    struct Range {
        double from, step, count;
        std::optional<double> to; // the last value, when the steps reach TO
    };

    // Calls visit(item) for each item of the lists, in order.
    template <class Visit> void forEachItem(Visit&& visit) const;
    // The range an item stands for, or nothing for a single value. Throws
    // TableGridError for a malformed range.
    std::optional<Range> rangeOf(std::string_view item) const;
    std::string rangeValue(const Range& range, double i) const;

    TableAxisKind kind_;
    NumberFormat format_;
    std::vector<std::string> lists_; // as given
    double count_ = 0;
};

// "," between list items, or ";" when the decimal separator is ",".
char tableListSeparator(const NumberFormat& format);

inline constexpr std::size_t kDefaultMaxTableCells = 10000;

// The lists given for each axis (an axis given no list is {"0"}).
struct TableGridInput {
    std::vector<std::string> gearRatios, slips, engineRpms, pitches;
    bool cupped = false;
};

// A grid of speed commands, each a fresh calculator's (see commands/table.h
// for the cells).
struct TableGrid {
    TableAxis gearRatios, slips, engineRpms, pitches;
    bool cupped = false;

    double cellCount() const;
};

// The axes checked in the order gear ratios, slips, engine speeds, pitches;
// then a grid of more than `maxCells` cells is refused before any is built.
//   {pitches {"1:100:1"}, engineRpms {"1:101:1"}}, 10000 -> throws tooManyCells, cells 10100
TableGrid makeTableGrid(const TableGridInput& input, std::size_t maxCells,
                        const NumberFormat& format);

template <class Visit> void TableAxis::forEachItem(Visit&& visit) const {
    const char separator = tableListSeparator(format_);
    for (const std::string& list : lists_) {
        const std::string_view text = list;
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find(separator, start);
            visit(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
}

template <class Visit> void TableAxis::forEach(Visit&& visit) const {
    // One arithmetic set-up for all the range values' steps.
    FpCommand arithmetic;
    forEachItem([&](std::string_view item) {
        const std::optional<Range> range = rangeOf(item);
        if (!range) {
            visit(std::string(item));
            return;
        }
        for (double i = 0; i < range->count; ++i) {
            visit(rangeValue(*range, i));
        }
    });
}

} // namespace velkaro
