// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_core.h"

#include "calc/gps_runs.h"
#include "calc/table_grid.h"
#include "commands/calculator.h"
#include "commands/solve_texts.h"
#include "commands/speed_units.h"
#include "commands/table.h"
#include "commands/window_texts.h"
#include "platform/exceptions.h"
#include "platform/extended.h"

#include <sstream>
#include <tuple>

namespace velkaro::planner {

namespace {

// Turns the planner's typed texts into calls on the numeric core and packs the answers for
// display. computeTable() and tableCsv() both get their checked axes from gridOf(), while
// solveFor() and measureRun() test their texts one by one with fieldFault() and stop at the first
// fault. Input faults and arithmetic failures come back inside the results; only tableCsv()
// answers bad input by throwing. No state is kept between calls, and the NumberFormat handed in
// decides how numbers are read and written.
const SpeedUnitTexts& unitTexts(SpeedUnit unit) {
    for (const SpeedUnitTexts& texts : kSpeedUnits) {
        if (texts.unit == unit) {
            return texts;
        }
    }
    // A unit that the table does not list gets the first entry, so callers have a valid reference
    // and no null to check.
    return kSpeedUnits.front();
}

bool isNumber(const std::string& text, const NumberFormat& format) {
    try {
        StrToFloat(text, format);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::optional<double> numberOf(const std::string& text, const NumberFormat& format) {
    try {
        return StrToFloat(text, format);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The last case leaves the switch for the return below. With no default label, a compiler can
// still warn when FieldFault gains a value that is not handled here.
InputProblem::Why whyOf(FieldFault fault) {
    switch (fault) {
    case FieldFault::noNumber:
        return InputProblem::Why::noNumber;
    case FieldFault::notAboveZero:
        return InputProblem::Why::notAboveZero;
    case FieldFault::notBelowHundred:
        break;
    }
    return InputProblem::Why::notBelowHundred;
}

// The core reports a problem by axis, but three fields make up the engine speed axis. Only a step
// not above zero is laid to rpmStep; the axis's other problems go to rpmTo.
TableField fieldOf(TableAxisKind axis, TableGridProblem problem) {
    switch (axis) {
    case TableAxisKind::gearRatio:
        return TableField::gearRatio;
    case TableAxisKind::slip:
        return TableField::slip;
    case TableAxisKind::engineRpm:
        return problem == TableGridProblem::stepNotAboveZero ? TableField::rpmStep
                                                             : TableField::rpmTo;
    case TableAxisKind::pitch:
        break;
    }
    return TableField::pitches;
}

// The grid of the inputs, or the field at fault.
std::variant<TableGrid, InputProblem> gridOf(const TableInputs& inputs,
                                             const NumberFormat& format) {
    const std::array<std::pair<TableField, const std::string*>, 3> rpmFields = {
        {{TableField::rpmFrom, &inputs.rpmFrom},
         {TableField::rpmTo, &inputs.rpmTo},
         {TableField::rpmStep, &inputs.rpmStep}}};
    // Tested while they are still apart: once joined into one range, a bad text could only be laid
    // to the axis, not to the field it was typed in.
    for (const auto& [field, text] : rpmFields) {
        if (!isNumber(*text, format)) {
            return InputProblem{field, InputProblem::Why::noNumber, {}, 0, {}};
        }
    }
    TableGridInput input;
    input.gearRatios = {inputs.gearRatio};
    input.slips = {inputs.slip};
    // "5000", "5500" and "500" become "5000:5500:500", the range form that the core parses.
    input.engineRpms = {inputs.rpmFrom + ":" + inputs.rpmTo + ":" + inputs.rpmStep};
    input.pitches = {inputs.pitches};
    input.cupped = inputs.cupped;
    try {
        TableGrid grid = makeTableGrid(input, tableCellLimit(), format);
        // The gear ratio and the slip go through the same list syntax as the pitches, so "2;3" can
        // parse as two values. Refusing that here lets at(0), below and in computeTable(), stand
        // for the whole axis.
        if (grid.gearRatios.count() != 1) {
            return InputProblem{TableField::gearRatio, InputProblem::Why::oneValueOnly, {}, 0, {}};
        }
        if (grid.slips.count() != 1) {
            return InputProblem{TableField::slip, InputProblem::Why::oneValueOnly, {}, 0, {}};
        }
        // The rule of every field: no cell is computed from a default in
        // place of what was typed.
        const std::array<std::tuple<TableField, Quantity, std::string>, 4> singles = {
            {{TableField::rpmFrom, Quantity::engineRpm, inputs.rpmFrom},
             {TableField::rpmTo, Quantity::engineRpm, inputs.rpmTo},
             {TableField::gearRatio, Quantity::gearRatio, grid.gearRatios.at(0)},
             {TableField::slip, Quantity::slip, grid.slips.at(0)}}};
        // The order of the array decides which fault is reported when several fields are wrong:
        // the engine speeds come first, then the gear ratio, then the slip.
        for (const auto& [field, quantity, text] : singles) {
            if (const auto fault = fieldFault(text, quantity, format)) {
                return InputProblem{field, whyOf(*fault), {}, 0, {}};
            }
        }
        std::optional<FieldFault> pitchFault;
        // The visit runs over all pitches but tests none after the first fault. For "19;0;2x" the
        // answer is notAboveZero, from the "0".
        grid.pitches.forEach([&](const std::string& pitch) {
            if (!pitchFault) {
                pitchFault = fieldFault(pitch, Quantity::pitch, format);
            }
        });
        if (pitchFault) {
            return InputProblem{TableField::pitches, whyOf(*pitchFault), {}, 0, {}};
        }
        return grid;
    } catch (const TableGridError& error) {
        // Too many cells is a fault of the axes together, so it is reported on the grid, with the
        // count, and not on one field.
        if (error.problem == TableGridProblem::tooManyCells) {
            return InputProblem{
                TableField::grid, InputProblem::Why::tooManyCells, {}, error.cells, {}};
        }
        return InputProblem{fieldOf(error.axis, error.problem), InputProblem::Why::core,
                            tableGridProblemText(error.problem), 0, error.problem};
    }
}

} // namespace

std::optional<FieldFault> fieldFault(const std::string& text, Quantity quantity,
                                     const NumberFormat& format) {
    const auto value = numberOf(text, format);
    if (!value) {
        return FieldFault::noNumber;
    }
    switch (quantity) {
    case Quantity::pitch:
    case Quantity::gearRatio:
    case Quantity::engineRpm:
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // a fault as well. The slip test below does the same.
        if (!(*value > 0)) {
            return FieldFault::notAboveZero;
        }
        break;
    // There is no lower bound: a negative slip can be computed and is left to implausibleSlip() to
    // mark.
    case Quantity::slip:
        if (!(*value < 100)) {
            return FieldFault::notBelowHundred;
        }
        break;
    case Quantity::speed:
        break;
    }
    return std::nullopt;
}

// Both bounds belong to the plausible range: "0" and "60" give false. A text that is no number
// gives false too, which lets measureRun() pass the slipBack of a single run, which is still
// empty.
bool implausibleSlip(const std::string& text, const NumberFormat& format) {
    const auto value = numberOf(text, format);
    return value && (*value < 0 || *value > 60);
}

// Goes backwards by building the box text of each kind and comparing whole strings. A text with
// something in front, such as the "Error: " that measureRun() adds to `problem`, therefore matches
// nothing; pass `failure` instead.
std::optional<MathFailure> mathFailureOf(const std::string& errorText) {
    for (const MathFailure kind :
         {MathFailure::invalidOperation, MathFailure::divisionByZero, MathFailure::overflow}) {
        if (errorText == errorBoxText(mathFailureText(kind))) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string twoDecimals(const std::string& text, const NumberFormat& format) {
    auto value = numberOf(text, format);
    // The rounding works on the local copy, and when it fails the full text is returned, so a
    // caller gets something to show in either case.
    if (!value || roundTo2DecimalsInPlace(*value) != MathFailure::none) {
        return text;
    }
    return FloatToStr(*value, format);
}

std::size_t tableCellLimit() {
    return kDefaultMaxTableCells;
}

std::variant<SpeedTable, InputProblem> computeTable(const TableInputs& inputs,
                                                    const NumberFormat& format) {
    auto axes = gridOf(inputs, format);
    if (auto* problem = std::get_if<InputProblem>(&axes)) {
        return *problem;
    }
    const TableGrid& grid = std::get<TableGrid>(axes);
    const SpeedUnitTexts& unit = unitTexts(inputs.unit);
    const std::string gearRatio = grid.gearRatios.at(0);
    const std::string slip = grid.slips.at(0);
    SpeedTable table;
    table.implausibleSlip = implausibleSlip(slip, format);
    // The core's own texts become both the headings and the arguments of each cell, so a heading
    // cannot differ from the value its cells were computed with.
    grid.engineRpms.forEach([&](const std::string& rpm) { table.rpms.push_back(rpm); });
    grid.pitches.forEach([&](const std::string& pitch) { table.pitches.push_back(pitch); });
    table.cells.reserve(table.rpms.size() * table.pitches.size());
    // Engine speeds outside, pitches inside: SpeedTable::at() counts on this order. With pitches
    // "19" and "21", the cell for the second engine speed and the second pitch is at 1 * 2 + 1 =
    // 3.
    for (const auto& rpm : table.rpms) {
        for (const auto& pitch : table.pitches) {
            const TableCell cell =
                computeTableCell(pitch, gearRatio, rpm, slip, grid.cupped, format);
            PlannerCell shown;
            shown.text = tableCellText(cell, unit);
            shown.failed = cell.error.has_value();
            // An error goes before a warning, and with neither the reason is empty.
            shown.reason = cell.error.value_or(cell.warning.value_or(""));
            // The number is read back from the shown text, and before a "*" can be added, since
            // "79,21*" is no number and StrToFloat would throw. A failed cell has no speed,
            // because its text is the error.
            if (!shown.failed) {
                shown.speed = StrToFloat(shown.text, format);
            }
            // velkaro-cli marks a speed computed from the defaults with "*".
            if (cell.fromDefaults() && !shown.failed) {
                shown.text += "*";
            }
            table.cells.push_back(std::move(shown));
        }
    }
    return table;
}

std::string tableCsv(const TableInputs& inputs, const NumberFormat& format, char csvSeparator) {
    const auto axes = gridOf(inputs, format);
    // The axes are built anew from the inputs, so the result does not depend on a table computed
    // earlier.
    if (!std::holds_alternative<TableGrid>(axes)) {
        throw InputError("the table's inputs are not valid");
    }
    std::ostringstream out;
    writeTable(out, std::get<TableGrid>(axes), {&unitTexts(inputs.unit)}, TableFormat::csv, format,
               {}, csvSeparator);
    return out.str();
}

SolveAnswer solveFor(const SolveInputs& inputs, const NumberFormat& format) {
    SolveAnswer answer;
    std::optional<SolveField> empty;
    int empties = 0;
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        if (inputs.texts[i].empty()) {
            ++empties;
            empty = static_cast<SolveField>(i);
        }
    }
    // `empty` holds the last empty field found, which is the unknown only if it is the sole one.
    // Five filled fields are refused just as two empty ones are.
    if (empties != 1) {
        answer.problem = SolveProblem::notExactlyOneEmpty;
        return answer;
    }
    std::array<double, 5> values{};
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        if (static_cast<SolveField>(i) == *empty) {
            continue;
        }
        // SolveField and Quantity list the five in the same order.
        if (const auto fault = fieldFault(inputs.texts[i], static_cast<Quantity>(i), format)) {
            answer.problem = *fault == FieldFault::noNumber       ? SolveProblem::noNumber
                             : *fault == FieldFault::notAboveZero ? SolveProblem::notAboveZero
                                                                  : SolveProblem::notBelowHundred;
            answer.faultyField = static_cast<SolveField>(i);
            return answer;
        }
        // This cannot throw, as fieldFault() has just read the same text. The unknown's place in
        // `values` stays 0.
        values[i] = StrToFloat(inputs.texts[i], format);
    }
    answer.unknown = empty;
    // Index 3 is the slip in SolveField's order. When the slip is the unknown there is nothing to
    // judge yet, and the flag is set from the result further down.
    answer.implausibleSlip = *empty != SolveField::slip && implausibleSlip(inputs.texts[3], format);
    if (*empty == SolveField::speed) {
        // velkaro-cli solve without a speed is its speed command.
        const TableCell cell = computeTableCell(inputs.texts[0], inputs.texts[1], inputs.texts[2],
                                                inputs.texts[3], inputs.cupped, format);
        // `unknown` is already set here, which tells a failed calculation from a refused question.
        if (cell.error) {
            answer.failure = *cell.error;
        } else {
            answer.value = tableCellText(cell, unitTexts(inputs.unit));
        }
        return answer;
    }
    SolveQuestion question;
    // The cast needs Unknown and SolveField to number the quantities alike. Reordering one of them
    // would still compile and solve for the wrong quantity.
    question.unknown = static_cast<Unknown>(static_cast<int>(*empty));
    question.pitch = values[0];
    question.gearRatio = values[1];
    question.engineRpm = values[2];
    question.slip = values[3];
    question.speed = values[4];
    question.unit = inputs.unit;
    question.cupped = inputs.cupped;
    const Solution solution = solve(question);
    // The value is tested too because it is dereferenced below; a solution without one is answered
    // as a failure.
    if (solution.failure != MathFailure::none || !solution.value) {
        answer.failure = errorBoxText(mathFailureText(solution.failure));
        return answer;
    }
    answer.value = FloatToStr(*solution.value, format);
    if (const auto why = implausibility(question.unknown, *solution.value, format)) {
        answer.warning = "Warning: " + *why;
    }
    // A solved slip is judged by its plausible range alone: -3.5 sets implausibleSlip and leaves
    // notAboveZero false. The other unknowns are judged by their sign.
    if (*empty == SolveField::slip) {
        answer.implausibleSlip = implausibleSlip(answer.value, format);
    } else {
        answer.notAboveZero = !(*solution.value > 0);
    }
    return answer;
}

// Works the core's window commands on a set of WindowTexts. The speed command runs once for the
// setup, then the slip command runs for each GPS speed on copies of that state. With two speeds it
// runs once more, on the original, for their mean. The first failure ends the work, and results
// already stored stay in place.
RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format) {
    RunResults results;
    const std::array<std::tuple<RunField, Quantity, const std::string*>, 5> given = {
        {{RunField::pitch, Quantity::pitch, &setup.pitch},
         {RunField::gearRatio, Quantity::gearRatio, &setup.gearRatio},
         {RunField::engineRpm, Quantity::engineRpm, &run.engineRpm},
         {RunField::gpsOut, Quantity::speed, &run.gpsOut},
         {RunField::gpsBack, Quantity::speed, &run.gpsBack}}};
    for (const auto& [field, quantity, text] : given) {
        // An empty way back means a single run. An empty way out is not excused and is tested like
        // the other fields.
        if (field == RunField::gpsBack && text->empty()) {
            continue;
        }
        if (const auto fault = fieldFault(*text, quantity, format)) {
            results.fault = RunFault{field, *fault};
            return results;
        }
    }
    // Called on the two successful ways out only, once the slips are filled in; one implausible
    // slip is enough to set the flag.
    const auto finish = [&results, &format] {
        for (const std::string* slip : {&results.slipOut, &results.slipBack, &results.slipMean}) {
            results.implausibleSlip = results.implausibleSlip || implausibleSlip(*slip, format);
        }
        return results;
    };
    WindowTexts texts;
    texts.Edit4 = setup.pitch;
    texts.Edit3 = setup.gearRatio;
    texts.Edit1 = run.engineRpm;
    texts.CheckBox1 = setup.cupped;
    // The commands share this callback and can warn repeatedly about the same setup, so the first
    // warning is kept. An error is assigned directly and replaces it.
    const Warn warn = [&results](const std::string& text) {
        if (!results.problem) {
            results.problem = "Warning: " + text;
        }
    };
    Calculator calculator;
    if (const auto failure = runSpeedCommand(calculator, texts, warn, format)) {
        results.failure = errorBoxText(*failure);
        results.problem = "Error: " + *results.failure;
        return results;
    }
    std::vector<std::string> gps{run.gpsOut};
    if (!run.gpsBack.empty()) {
        gps.push_back(run.gpsBack);
    }
    std::vector<double> speeds;
    for (std::size_t i = 0; i < gps.size(); ++i) {
        // Copies of the calculator and the texts let each run start from the state the speed
        // command left. Nothing from the way out reaches the way back or the mean.
        Calculator one = calculator;
        WindowTexts runTexts = texts;
        runTexts.Edit5 = gps[i];
        if (const auto failure = runSlipCommand(one, runTexts, warn, format)) {
            results.failure = errorBoxText(*failure);
            results.problem = "Error: " + *results.failure;
            return results;
        }
        (i == 0 ? results.slipOut : results.slipBack) = runTexts.StaticText5;
        // With one speed no mean is formed: the speed as the slip command left it in Edit5 is the
        // mean, and its slip is the slip of the mean.
        if (gps.size() == 1) {
            results.mean = runTexts.Edit5;
            results.slipMean = runTexts.StaticText5;
            results.meanKmh = StrToFloat(runTexts.Edit5, format);
            return finish();
        }
        try {
            speeds.push_back(StrToFloat(gps[i], format));
        } catch (const EConvertError&) {
            results.problem = "--gps '" + gps[i] + "' is no number; a mean needs numbers";
            return results;
        }
    }
    double mean = 0;
    if (const MathFailure failure = meanSpeed(speeds, mean); failure != MathFailure::none) {
        results.failure = errorBoxText(mathFailureText(failure));
        results.problem = "Error: " + *results.failure;
        return results;
    }
    // The command reads text, so the mean is written in the same number format. The slip of the
    // mean comes from this mean speed, not from averaging the two slips.
    texts.Edit5 = FloatToStr(mean, format);
    if (const auto failure = runSlipCommand(calculator, texts, warn, format)) {
        results.failure = errorBoxText(*failure);
        results.problem = "Error: " + *results.failure;
        return results;
    }
    results.mean = texts.Edit5;
    results.slipMean = texts.StaticText5;
    results.meanKmh = mean;
    return finish();
}

} // namespace velkaro::planner
