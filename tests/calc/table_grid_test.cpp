// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/table_grid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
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
