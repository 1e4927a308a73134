// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/speed_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

namespace velkaro {
namespace {

// Runs typed texts through computeTable and tableCsv with a comma as the decimal mark.
// computeTable answers with a variant: an InputProblem that names the field at fault, or a
// SpeedTable whose cells carry a speed or a failure of their own. The parameterised test takes one
// Refusal row at a time and expects tableCsv to throw for the same inputs; the last test looks
// into the cells.
const NumberFormat kComma{','};

// The field at fault and the kind of its fault, for a window to word.
struct Refusal {
    const char* why;
    TableInputs inputs;
    TableField field;
    InputProblem::Why kind;
    // Set just in the rows of kind Why::grid. Elsewhere it stays nullopt, so the comparison also
    // proves that no grid fault comes along with another kind.
    std::optional<TableGridProblem> gridProblem = std::nullopt;
};

// GoogleTest finds this function through the namespace of Refusal and prints the row's words
// instead of its raw bytes.
void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.why;
}

TableInputs inputs(const char* pitches, const char* from, const char* to, const char* step,
                   const char* gear, const char* slip) {
    return {pitches, from, to, step, gear, slip, false, SpeedUnit::kmh};
}

class RefusedTable : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedTable, NamesTheFieldAndTheKind) {
    const Refusal& row = GetParam();
    const auto result = computeTable(row.inputs, kComma);
    const auto* problem = std::get_if<InputProblem>(&result);
    // Ends the test when a table came back, before the null pointer would be read.
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->field, row.field);
    EXPECT_EQ(problem->why, row.kind);
    EXPECT_EQ(problem->gridProblem, row.gridProblem);
    EXPECT_THROW(tableCsv(row.inputs, kComma), InputError);
}

using Why = InputProblem::Why;

// Each row breaks one input and keeps the others valid, so one field can be blamed. In the last
// row, 1 to 1000 in steps of 0,001 makes 999,001 pitches, times 5,001 engine speeds: about 5
// billion cells.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedTable,
    testing::Values(
        Refusal{"a pitch with a letter", inputs("19;2x", "3000", "6000", "500", "2", "10"),
                TableField::pitches, Why::noNumber},
        Refusal{"a point in a comma locale", inputs("21", "3000", "6000", "500", "1.85", "10"),
                TableField::gearRatio, Why::noNumber},
        Refusal{"gear ratio 0 is no default", inputs("21", "3000", "6000", "500", "0", "10"),
                TableField::gearRatio, Why::notAboveZero},
        Refusal{"slip 100", inputs("21", "3000", "6000", "500", "2", "100"), TableField::slip,
                Why::notBelowHundred},
        Refusal{"two gear ratios", inputs("21", "3000", "6000", "500", "1;2", "10"),
                TableField::gearRatio, Why::oneValueOnly},
        Refusal{"rpm from no number", inputs("21", "x", "6000", "500", "2", "10"),
                TableField::rpmFrom, Why::noNumber},
        Refusal{"step 0", inputs("21", "3000", "6000", "0", "2", "10"), TableField::rpmStep,
                Why::grid, TableGridProblem::stepNotAboveZero},
        Refusal{"from above to", inputs("21", "6000", "3000", "500", "2", "10"), TableField::rpmTo,
                Why::grid, TableGridProblem::fromAboveTo},
        Refusal{"a pitch range of two parts", inputs("17:25", "3000", "6000", "500", "2", "10"),
                TableField::pitches, Why::grid, TableGridProblem::rangeNotThreeParts},
        Refusal{"too many cells", inputs("1:1000:0,001", "1000", "6000", "1", "2", "10"),
                TableField::grid, Why::tooManyCells}));

TEST(SpeedTable, CellsAreTheClisAndAFailedCellCarriesItsKind) {
    // 21 in at 5500 rpm, gear 2, slip 10: 79,21 km/h (the worked example);
    // pitch 1E307 at gear 1 overflows.
    const auto result = computeTable(inputs("21;1E307", "5500", "5500", "500", "1", "10"), kComma);
    const auto* table = std::get_if<SpeedTable>(&result);
    ASSERT_NE(table, nullptr);
    // From and to are both 5500, which leaves one row with two pitches; at() takes the row first,
    // then the pitch.
    ASSERT_EQ(table->cells.size(), 2u);
    EXPECT_FALSE(table->at(0, 0).failure);
    // 1E307 * 2.54 * 60 * 5500 is about 8E312, beyond the largest double of about 1.8E308. The
    // failure stays in its cell and the table is still returned.
    EXPECT_EQ(table->at(0, 1).failure, MathFailure::overflow);
    EXPECT_FALSE(table->at(0, 1).speed);
    const auto worked = computeTable(inputs("21", "5500", "5500", "500", "2", "10"), kComma);
    EXPECT_EQ(std::get<SpeedTable>(worked).at(0, 0).text, "79,21");
    // Unrounded, the speed is 21 * 2.54 * 60 * 5500 / 2 / 100000 * 0.9 = 79.2099, so this field
    // holds the rounded value that the text shows.
    EXPECT_EQ(std::get<SpeedTable>(worked).at(0, 0).speed, 79.21);
}

} // namespace
} // namespace velkaro
