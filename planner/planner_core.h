// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/solve.h"
#include "platform/numtext.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// What the planner asks the numeric core, in the planner's terms: every text
// it returns is what velkaro-cli prints for the same inputs. No Qt here, so
// the window code stays a thin layer of controls over these calls.
namespace velkaro::planner {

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
// number, a list where one value goes, more cells than the limit, or the
// core's own reason (one line, as velkaro-cli gives it after the option:
// "the step must be above zero").
struct InputProblem {
    enum class Why { noNumber, oneValueOnly, tooManyCells, core };
    TableField field;
    Why why = Why::core;
    std::string detail;
    double cells = 0; // with tooManyCells
};

// The most cells a table may have, as velkaro-cli allows without --max-cells.
std::size_t tableCellLimit();

struct PlannerCell {
    std::string text;            // as `velkaro-cli table` prints the cell, "*" included
    std::string reason;          // the warning or the error behind the text, if any
    bool failed = false;         // the text is the error, not a speed
    std::optional<double> speed; // the shown speed as a number, for the chart
};

// Rows are engine speeds, columns pitches, as `velkaro-cli table` shows them.
struct SpeedTable {
    std::vector<std::string> rpms, pitches;
    std::vector<PlannerCell> cells; // row by row

    const PlannerCell& at(std::size_t rpm, std::size_t pitch) const {
        return cells[rpm * pitches.size() + pitch];
    }
};

// The table for the inputs, or the first input that is at fault.
//   pitches "19;21", rpm 5000:5500:500, gear "2", slip "10", km/h
//     -> rows "5000" "5500", columns "19" "21", cell (5500, 21) "79,21"
//   pitches "2x" -> cell "14,48*" (pitch 19 in use), reason the input warning
std::variant<SpeedTable, InputProblem> computeTable(const TableInputs& inputs,
                                                    const NumberFormat& format);

// The bytes `velkaro-cli table --format csv --unit U` writes for the inputs.
// Throws InputError when computeTable would return a problem.
std::string tableCsv(const TableInputs& inputs, const NumberFormat& format);

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The five quantities of the "Lösen" tab, in the order of its fields.
enum class SolveField { pitch, gearRatio, engineRpm, slip, speed };

struct SolveInputs {
    std::array<std::string, 5> texts; // by SolveField; the unknown one empty
    SpeedUnit unit = SpeedUnit::kmh;
    bool cupped = false;
};

// What "Berechnen" shows. Without `unknown` the question was refused and
// `problem` says why; otherwise `value` is the text `velkaro-cli solve`
// prints for the unknown (empty after an arithmetic failure, which `failure`
// then names), and `warning` its warning line, if any.
enum class SolveProblem { notExactlyOneEmpty, noNumber };
struct SolveAnswer {
    std::optional<SolveField> unknown;
    std::optional<SolveProblem> problem;
    std::optional<SolveField> faultyField; // with SolveProblem::noNumber
    std::string value;
    std::optional<std::string> failure; // the error box's text
    std::optional<std::string> warning; // "Warning: slip -3.5 % lies outside 0 to 100 %"
};
SolveAnswer solveFor(const SolveInputs& inputs, const NumberFormat& format);

// A measured run: the engine speed and the GPS speeds there and back (the
// way back may be empty), with the setup's pitch, gear ratio and cup.
struct RunSetup {
    std::string pitch, gearRatio;
    bool cupped = false;
};
struct RunInputs {
    std::string engineRpm, gpsOut, gpsBack;
};

// The texts of `velkaro-cli slip --gps OUT [--gps BACK]` for the run: the
// mean speed, the slip of each run and the slip of the mean. A single run is
// its own mean. `problem` holds the warning or the error that the CLI would
// report instead (the texts then stay empty from there on).
struct RunResults {
    std::string mean, slipOut, slipBack, slipMean;
    std::optional<std::string> problem;
    std::optional<double> meanKmh; // for the chart's marker
};
RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format);

} // namespace velkaro::planner
