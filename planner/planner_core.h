// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/solve.h"
#include "calc/table_grid.h"
#include "platform/math_failure.h"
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

// The quantities that a planner field holds, for the one input rule.
enum class Quantity { pitch, gearRatio, engineRpm, slip, speed };

// Why the formula cannot take a field's text: no number, a value that must
// be above zero (pitch, gear ratio, engine speed), or a slip of 100 % or more.
enum class FieldFault { noNumber, notAboveZero, notBelowHundred };

// The fault of a field's text for its quantity, or nothing when the formula
// takes it. A speed need only be a number.
//   "21", pitch -> none      "2x", pitch -> noNumber     "0", gearRatio -> notAboveZero
//   "100", slip -> notBelowHundred                        "-5", slip -> none
std::optional<FieldFault> fieldFault(const std::string& text, Quantity quantity,
                                     const NumberFormat& format);

// A slip that the formula takes but no propeller shows in service: below 0 %
// or above 60 %. Computed, and marked with a warning.
//   "10" -> false    "75" -> true    "-2" -> true    "abc" -> false
bool implausibleSlip(const std::string& text, const NumberFormat& format);

// A field that keeps the table from being built, and why: a text that is no
// number, a list where one value goes, more cells than the limit, or the
// core's own reason (one line, as velkaro-cli gives it after the option:
// "the step must be above zero").
struct InputProblem {
    enum class Why { noNumber, oneValueOnly, tooManyCells, core, notAboveZero, notBelowHundred };
    TableField field;
    Why why = Why::core;
    std::string detail;
    double cells = 0;                            // with tooManyCells
    std::optional<TableGridProblem> gridProblem; // with core: the kind behind `detail`
};

// The kind of an arithmetic failure from the error box text the core gives
// for it, so that a window words it in its own language.
//   "Floating point overflow." -> MathFailure::overflow    "x" -> nothing
std::optional<MathFailure> mathFailureOf(const std::string& errorText);

// A result as shown: rounded to two decimals in the extended format, the
// full text kept for the tooltip and the clipboard. Texts that are no
// number come back as they are.
//   "-2,25994477962982" -> "-2,26"     "72" -> "72"     "4009,75609756098" -> "4009,76"
std::string twoDecimals(const std::string& text, const NumberFormat& format);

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

// The bytes `velkaro-cli table --format csv --unit U` writes for the inputs.
// Throws InputError when computeTable would return a problem.
std::string tableCsv(const TableInputs& inputs, const NumberFormat& format, char csvSeparator = ',');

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
// A given slip outside 0 to 60 % is computed and marked with
// `implausibleSlip`; so is a solved one, and a solved pitch, gear ratio or
// engine speed that is not above zero sets `notAboveZero`.
enum class SolveProblem { notExactlyOneEmpty, noNumber, notAboveZero, notBelowHundred };
struct SolveAnswer {
    std::optional<SolveField> unknown;
    std::optional<SolveProblem> problem;
    std::optional<SolveField> faultyField; // with the field faults
    std::string value;
    std::optional<std::string> failure; // the error box's text
    std::optional<std::string> warning; // "Warning: slip -3.5 % lies outside 0 to 100 %"
    bool implausibleSlip = false;
    bool notAboveZero = false;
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
// Under the one input rule a run with a faulty text (a setup field or one of
// its own) is not computed: `fault` names the first, and nothing else is set.
// A slip outside 0 to 60 % (a GPS above the theory gives one below 0) is
// computed and sets `implausibleSlip`.
enum class RunField { pitch, gearRatio, engineRpm, gpsOut, gpsBack };
struct RunFault {
    RunField field;
    FieldFault fault;
};
struct RunResults {
    std::string mean, slipOut, slipBack, slipMean;
    std::optional<std::string> problem;
    std::optional<double> meanKmh; // for the chart's marker
    std::optional<RunFault> fault;
    std::optional<std::string> failure; // the error box text behind an "Error: " problem
    bool implausibleSlip = false;
};
RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format);

} // namespace velkaro::planner
