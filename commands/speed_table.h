// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/speed_core.h"
#include "calc/table_grid.h"
#include "commands/field_rule.h"
#include "platform/math_failure.h"
#include "platform/numtext.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The planner's table: one gear ratio and slip, engine speeds by pitches,
// each cell what `velkaro-cli table` prints, under the one input rule.
namespace velkaro {

// The inputs of the "Tabelle" tab as typed. `pitches` is a list or a range
// as `velkaro-cli table --pitch` takes it; the engine speeds are the range
// FROM:TO:STEP.
struct TableInputs {
    std::string pitches, rpmFrom, rpmTo, rpmStep, gearRatio, slip;
    bool cupped = false;
    SpeedUnit unit = SpeedUnit::kmh;
};

enum class TableField { pitches, rpmFrom, rpmTo, rpmStep, gearRatio, slip, grid };

// A field that keeps the table from being built, and why: a text that is no
// number or that the formula cannot take, a list where one value goes, more
// cells than the limit, or the grid's own reason (`gridProblem`).
struct InputProblem {
    enum class Why { noNumber, oneValueOnly, tooManyCells, grid, notAboveZero, notBelowHundred };
    TableField field;
    Why why = Why::grid;
    double cells = 0;                            // with tooManyCells
    std::optional<TableGridProblem> gridProblem; // with grid
};

// The most cells a table may have, as velkaro-cli allows without --max-cells.
std::size_t tableCellLimit();

struct PlannerCell {
    std::string text;                   // as `velkaro-cli table` prints the cell, "*" included
    std::optional<MathFailure> failure; // the cell shows no speed but this failure
    std::optional<std::string> warning; // the calculator's input warning, if any
    std::optional<double> speed;        // the shown speed as a number, for the chart
};

// Rows are engine speeds, columns pitches, as `velkaro-cli table` shows them.
struct SpeedTable {
    std::vector<std::string> rpms, pitches;
    std::vector<PlannerCell> cells; // row by row
    bool implausibleSlip = false;   // computed, but to be marked

    const PlannerCell& at(std::size_t rpm, std::size_t pitch) const {
        return cells[rpm * pitches.size() + pitch];
    }
};

// The table for the inputs, or the first input that is at fault.
//   pitches "19;21", rpm 5000:5500:500, gear "2", slip "10", km/h
//     -> rows "5000" "5500", columns "19" "21", cell (5500, 21) "79,21"
//   pitches "19;2x" -> InputProblem {pitches, noNumber}: no cell from a default
//   gear "0" -> InputProblem {gearRatio, notAboveZero}; slip "100" -> {slip, notBelowHundred}
std::variant<SpeedTable, InputProblem> computeTable(const TableInputs& inputs,
                                                    const NumberFormat& format);

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes `velkaro-cli table --format csv --unit U` writes for the inputs.
// Throws InputError when computeTable would return a problem.
std::string tableCsv(const TableInputs& inputs, const NumberFormat& format,
                     char csvSeparator = ',');

} // namespace velkaro
