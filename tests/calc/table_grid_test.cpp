// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/table_grid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

// Every byte this test program allocates is counted, so that a test can
// hold the memory of a call to a bound. (GCC takes the replaced operator
// delete's free() for a mismatch with the operator new that it inlines.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<std::size_t> allocatedBytes{0};
} // namespace

void* operator new(std::size_t size) {
    allocatedBytes += size;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace velkaro {
namespace {

const NumberFormat kPoint{'.'};

std::vector<std::string> walked(const TableAxis& axis) {
    std::vector<std::string> values;
    axis.forEach([&](const std::string& value) { values.push_back(value); });
    return values;
}

TEST(TableAxis, WalksListsAndRanges) {
    const struct {
        const char* why;
        std::vector<std::string> values;
        char separator;
        std::vector<std::string> walked;
    } rows[] = {
        {"range then item", {"4000:5000:500,5600"}, '.', {"4000", "4500", "5000", "5600"}},
        {"TO reached up to rounding", {"0.7:1:0.1"}, '.', {"0.7", "0.8", "0.9", "1"}},
        {"TO not reached", {"-1:0:0.3"}, '.', {"-1", "-0.7", "-0.4", "-0.1"}},
        // 5 * 0.1 - 0.5 is 2.78E-17 in the extended format: TO is the last value.
        {"TO reached is TO itself",
         {"-0.5:0:0.1"},
         '.',
         {"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0"}},
        {"repeated option", {"21", "abc"}, '.', {"21", "abc"}},
        {"comma decimals, semicolon lists", {"0,5:1:0,5;2"}, ',', {"0,5", "1", "2"}},
        {"missing is the fresh field", {}, '.', {"0"}},
        {"empty item stays", {"21,"}, '.', {"21", ""}},
    };
    for (const auto& row : rows) {
        const TableAxis axis(TableAxisKind::pitch, row.values, NumberFormat{row.separator});
        EXPECT_EQ(walked(axis), row.walked) << row.why;
        EXPECT_EQ(axis.count(), static_cast<double>(row.walked.size())) << row.why;
        for (std::size_t i = 0; i < row.walked.size(); ++i) {
            EXPECT_EQ(axis.at(i), row.walked[i]) << row.why << " at " << i;
        }
    }
}

// A hundred million values are counted and reached without being listed.
TEST(TableAxis, HugeRangeIsNeverExpanded) {
    const TableAxis axis(TableAxisKind::engineRpm, {"0:1e8:1"}, kPoint);
    EXPECT_EQ(axis.count(), 100000001.0);
    EXPECT_EQ(axis.at(100000000), "100000000");
    EXPECT_EQ(axis.at(12345678), "12345678");
}

// FROM + i * STEP in the extended format differs from the same in doubles
// where the sum cancels: both hold the double 0.1's excess over 0.1, but
// doubles round it away or double it at random.
TEST(TableAxis, StepsInTheExtendedFormat) {
    const struct {
        const char* why;
        const char* range;
        std::size_t index;
        const char* value;
    } rows[] = {
        {"doubles: -0.700000000000001", "-10:10:0.3", 31, "-0.7"},
        {"doubles: -0.0999999999999996", "-10:10:0.3", 33, "-0.1"},
        {"doubles: 0.199999999999999", "-10:10:0.3", 34, "0.2"},
        {"doubles: -0.0679999999999999", "-1:1:0.001", 932, "-0.068"},
        {"doubles: -99.5999999999999", "-1000:1000:0.1", 9004, "-99.6"},
        // 9000 times the double 0.1 is 900 + 5E-14, which doubles round to 900.
        {"doubles: -100", "-1000:1000:0.1", 9000, "-99.9999999999999"},
        {"doubles: 5.55111512312578E-17 before TO was the last value", "-1:0:0.1", 10, "0"},
        {"a range wider than the double range", "-1e308:1e308:1e308", 1, "0"},
    };
    for (const auto& row : rows) {
        const TableAxis axis(TableAxisKind::slip, {row.range}, kPoint);
        EXPECT_EQ(axis.at(row.index), row.value) << row.why;
    }
}

// Doubles counted -1e308:1e308:1e308 as infinitely many values; a count
// beyond the double range still is.
TEST(TableAxis, CountsInTheExtendedFormat) {
    const struct {
        const char* range;
        double count;
    } rows[] = {
        {"-1e308:1e308:1e308", 3},
        {"0:1:1e-320", std::numeric_limits<double>::infinity()},
        {"0:1e8:1", 100000001},
        {"0.7:1:0.1", 4},
        {"0:1:0.3", 4},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TableAxis(TableAxisKind::pitch, {row.range}, kPoint).count(), row.count)
            << row.range;
    }
}

TEST(TableAxis, RefusesMalformedRanges) {
    const struct {
        const char* item;
        TableGridProblem problem;
    } rows[] = {
        {"17:25", TableGridProblem::rangeNotThreeParts},
        {"1:2:3:4", TableGridProblem::rangeNotThreeParts},
        {"4000:x:250", TableGridProblem::rangeNotNumbers},
        {"4000:6000:0", TableGridProblem::stepNotAboveZero},
        {"4000:6000:-250", TableGridProblem::stepNotAboveZero},
        {"6000:4000:250", TableGridProblem::fromAboveTo},
    };
    for (const auto& row : rows) {
        try {
            TableAxis(TableAxisKind::engineRpm, {std::string("5500,") + row.item}, kPoint);
            ADD_FAILURE() << row.item;
        } catch (const TableGridError& refused) {
            EXPECT_EQ(refused.problem, row.problem) << row.item;
            EXPECT_EQ(refused.axis, TableAxisKind::engineRpm) << row.item;
            EXPECT_EQ(refused.item, row.item);
        }
    }
}

TEST(MakeTableGrid, ChecksAxesInOrderThenTheCellLimit) {
    TableGridInput input;
    input.pitches = {"1:100:1"};
    input.engineRpms = {"1:101:1"};
    EXPECT_EQ(makeTableGrid(input, 10100, kPoint).cellCount(), 10100.0);
    try {
        makeTableGrid(input, kDefaultMaxTableCells, kPoint);
        ADD_FAILURE() << "10100 cells";
    } catch (const TableGridError& refused) {
        EXPECT_EQ(refused.problem, TableGridProblem::tooManyCells);
        EXPECT_EQ(refused.cells, 10100.0);
    }
    input.slips = {"x:1:1"};
    input.pitches = {"2:1:1"};
    try {
        makeTableGrid(input, kDefaultMaxTableCells, kPoint);
        ADD_FAILURE() << "malformed";
    } catch (const TableGridError& refused) {
        EXPECT_EQ(refused.axis, TableAxisKind::slip) << "slips before pitches";
    }
}

// A list of 3,000 pitches (about 15 KB of text) in a grid refused for its
// size costs a few copies of its text, nothing per item: the lists are read
// item by item, never split into a list of values.
TEST(MakeTableGrid, RefusedGridCostsNoMoreThanItsText) {
    std::string pitches;
    for (int i = 0; i < 3000; ++i) {
        pitches += (i == 0 ? "" : ",") + std::to_string(10 + i % 20) + ".5";
    }
    TableGridInput input;
    input.pitches = {pitches};
    input.engineRpms = {"3000:6000:500"}; // 7 rows: 21,000 cells
    const std::size_t before = allocatedBytes;
    try {
        makeTableGrid(input, kDefaultMaxTableCells, kPoint);
        ADD_FAILURE() << "21,000 cells";
    } catch (const TableGridError& refused) {
        EXPECT_EQ(refused.problem, TableGridProblem::tooManyCells);
        EXPECT_EQ(refused.cells, 21000.0);
    }
    EXPECT_LT(allocatedBytes - before, 3 * pitches.size());
}

} // namespace
} // namespace velkaro
