// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/speed_table.h"

#include "commands/speed_units.h"
#include "commands/table.h"

#include <array>
#include <sstream>
#include <tuple>

namespace velkaro {

namespace {

// Turns the texts typed for the planner's table into computed cells or CSV bytes. gridOf checks
// the fields and expands them into axes, and both computeTable and tableCsv start with it, so they
// refuse the same inputs. On a good grid computeTable fills the cells row by row from
// computeTableCell, while tableCsv leaves the cells to writeTable. whyOf and fieldOf translate
// faults of the field rule and of the grid into the reason and field that an InputProblem names.
const SpeedUnitTexts& unitTexts(SpeedUnit unit) {
    for (const SpeedUnitTexts& texts : kSpeedUnits) {
        if (texts.unit == unit) {
            return texts;
        }
    }
    // The fallback, km/h, exists because the function returns a reference and must have an entry
    // to refer to.
    return kSpeedUnits.front();
}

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

// An axis error names no single rpm field, so the problem decides: a step at or below zero points
// at rpmStep, the rest at rpmTo, for example FROM 5500 with TO 5000.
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
    // Checked one by one before they are joined, since an error on the joined range would name the
    // rpm axis but not which of the three texts is no number.
    const std::array<std::pair<TableField, const std::string*>, 3> rpmFields = {
        {{TableField::rpmFrom, &inputs.rpmFrom},
         {TableField::rpmTo, &inputs.rpmTo},
         {TableField::rpmStep, &inputs.rpmStep}}};
    for (const auto& [field, text] : rpmFields) {
        if (!numberOf(*text, format)) {
            return InputProblem{field, InputProblem::Why::noNumber, 0, {}};
        }
    }
    TableGridInput input;
    input.gearRatios = {inputs.gearRatio};
    input.slips = {inputs.slip};
    input.engineRpms = {inputs.rpmFrom + ":" + inputs.rpmTo + ":" + inputs.rpmStep};
    input.pitches = {inputs.pitches};
    input.cupped = inputs.cupped;
    try {
        TableGrid grid = makeTableGrid(input, tableCellLimit(), format);
        // Gear ratio and slip pass through the same parser as the real axes, so a list is accepted
        // there and has to be refused here before at(0) stands for the whole axis.
        if (grid.gearRatios.count() != 1) {
            return InputProblem{TableField::gearRatio, InputProblem::Why::oneValueOnly, 0, {}};
        }
        if (grid.slips.count() != 1) {
            return InputProblem{TableField::slip, InputProblem::Why::oneValueOnly, 0, {}};
        }
        // The rule of every field: no cell is computed from a default in
        // place of what was typed.
        const std::array<std::tuple<TableField, Quantity, std::string>, 4> singles = {
            {{TableField::rpmFrom, Quantity::engineRpm, inputs.rpmFrom},
             {TableField::rpmTo, Quantity::engineRpm, inputs.rpmTo},
             {TableField::gearRatio, Quantity::gearRatio, grid.gearRatios.at(0)},
             {TableField::slip, Quantity::slip, grid.slips.at(0)}}};
        // rpmStep is absent because it is no engine speed; a step at or below zero surfaces as
        // stepNotAboveZero in the catch below. The first fault in this order is the one reported.
        for (const auto& [field, quantity, text] : singles) {
            if (const auto fault = fieldFault(text, quantity, format)) {
                return InputProblem{field, whyOf(*fault), 0, {}};
            }
        }
        std::optional<FieldFault> pitchFault;
        grid.pitches.forEach([&](const std::string& pitch) {
            // The walk goes on after a fault, so this guard keeps the first one from being
            // overwritten by a later pitch.
            if (!pitchFault) {
                pitchFault = fieldFault(pitch, Quantity::pitch, format);
            }
        });
        if (pitchFault) {
            return InputProblem{TableField::pitches, whyOf(*pitchFault), 0, {}};
        }
        return grid;
    } catch (const TableGridError& error) {
        if (error.problem == TableGridProblem::tooManyCells) {
            return InputProblem{TableField::grid, InputProblem::Why::tooManyCells, error.cells, {}};
        }
        return InputProblem{fieldOf(error.axis, error.problem), InputProblem::Why::grid, 0,
                            error.problem};
    }
}

} // namespace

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
    grid.engineRpms.forEach([&](const std::string& rpm) { table.rpms.push_back(rpm); });
    grid.pitches.forEach([&](const std::string& pitch) { table.pitches.push_back(pitch); });
    table.cells.reserve(table.rpms.size() * table.pitches.size());
    // This nesting has to match SpeedTable::at: with two pitches, row 1 and column 1 are read from
    // index 3.
    for (const auto& rpm : table.rpms) {
        for (const auto& pitch : table.pitches) {
            const TableCell cell =
                computeTableCell(pitch, gearRatio, rpm, slip, grid.cupped, format);
            PlannerCell shown;
            shown.text = tableCellText(cell, unit);
            shown.failure = cell.failure;
            shown.warning = cell.warning;
            if (!shown.failure) {
                // Read before the mark is added, since "79.21*" would no longer be a number. A
                // failed cell holds error text instead and keeps speed empty.
                shown.speed = StrToFloat(shown.text, format);
                // velkaro-cli marks a speed computed from the defaults with "*".
                if (cell.fromDefaults()) {
                    shown.text += "*";
                }
            }
            table.cells.push_back(std::move(shown));
        }
    }
    return table;
}

std::string tableCsv(const TableInputs& inputs, const NumberFormat& format, char csvSeparator) {
    const auto axes = gridOf(inputs, format);
    if (!std::holds_alternative<TableGrid>(axes)) {
        throw InputError("the table's inputs are not valid");
    }
    std::ostringstream out;
    writeTable(out, std::get<TableGrid>(axes), {&unitTexts(inputs.unit)}, TableFormat::csv, format,
               {}, csvSeparator);
    return out.str();
}

} // namespace velkaro
