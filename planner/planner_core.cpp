// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/planner_core.h"

#include "calc/calculator.h"
#include "calc/gps_runs.h"
#include "calc/window_texts.h"
#include "cli/commands.h"
#include "cli/table_grid.h"
#include "platform/exceptions.h"

#include <sstream>

namespace velkaro::planner {

namespace {

const char* unitOption(SpeedUnit unit) {
    switch (unit) {
    case SpeedUnit::mph:
        return "mph";
    case SpeedUnit::knots:
        return "kn";
    case SpeedUnit::kmh:
        break;
    }
    return "kmh";
}

std::string WindowTexts::*unitField(SpeedUnit unit) {
    switch (unit) {
    case SpeedUnit::mph:
        return &WindowTexts::StaticText2;
    case SpeedUnit::knots:
        return &WindowTexts::StaticText3;
    case SpeedUnit::kmh:
        break;
    }
    return &WindowTexts::StaticText1;
}

bool isNumber(const std::string& text, const NumberFormat& format) {
    try {
        StrToFloat(text, format);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

Arguments tableArguments(const TableInputs& inputs) {
    Arguments args;
    args.command = "table";
    args.values = {{"pitch", inputs.pitches},
                   {"gear", inputs.gearRatio},
                   {"rpm", inputs.rpmFrom + ":" + inputs.rpmTo + ":" + inputs.rpmStep},
                   {"slip", inputs.slip},
                   {"unit", unitOption(inputs.unit)}};
    if (inputs.cupped) {
        args.flags.push_back("cup");
    }
    return args;
}

// The grid's axes, or the field at fault.
std::variant<Grid, InputProblem> gridOf(const TableInputs& inputs, const NumberFormat& format) {
    const std::array<std::pair<TableField, const std::string*>, 3> rpmFields = {
        {{TableField::rpmFrom, &inputs.rpmFrom},
         {TableField::rpmTo, &inputs.rpmTo},
         {TableField::rpmStep, &inputs.rpmStep}}};
    for (const auto& [field, text] : rpmFields) {
        if (!isNumber(*text, format)) {
            return InputProblem{field, InputProblem::Why::noNumber, {}};
        }
    }
    Grid grid;
    try {
        grid = gridFrom(tableArguments(inputs), format);
    } catch (const UsageError& error) {
        const std::string text = error.what();
        const auto option = text.substr(0, text.find(' '));
        const auto detail =
            text.substr(text.find(": ") == std::string::npos ? 0 : text.find(": ") + 2);
        if (option == "--pitch") {
            return InputProblem{TableField::pitches, InputProblem::Why::core, detail};
        }
        if (option == "--gear" || option == "--slip") {
            return InputProblem{option == "--gear" ? TableField::gearRatio : TableField::slip,
                                InputProblem::Why::core, detail};
        }
        if (option == "--rpm") {
            const bool step = detail.find("step") != std::string::npos;
            return InputProblem{step ? TableField::rpmStep : TableField::rpmTo,
                                InputProblem::Why::core, detail};
        }
        return InputProblem{TableField::grid, InputProblem::Why::core, detail};
    }
    if (grid.gearRatios.size() != 1) {
        return InputProblem{TableField::gearRatio, InputProblem::Why::oneValueOnly, {}};
    }
    if (grid.slips.size() != 1) {
        return InputProblem{TableField::slip, InputProblem::Why::oneValueOnly, {}};
    }
    return grid;
}

} // namespace

std::variant<SpeedTable, InputProblem> computeTable(const TableInputs& inputs,
                                                    const NumberFormat& format) {
    auto axes = gridOf(inputs, format);
    if (auto* problem = std::get_if<InputProblem>(&axes)) {
        return *problem;
    }
    Grid& grid = std::get<Grid>(axes);
    SpeedTable table;
    table.cells.reserve(grid.engineRpms.size() * grid.pitches.size());
    const auto field = unitField(inputs.unit);
    for (const auto& rpm : grid.engineRpms) {
        for (const auto& pitch : grid.pitches) {
            WindowTexts shown;
            shown.Edit4 = pitch;
            shown.Edit3 = grid.gearRatios.front();
            shown.Edit1 = rpm;
            shown.Edit2 = grid.slips.front();
            shown.CheckBox1 = grid.cupped;
            Calculator calculator;
            TableCell cell;
            const auto failure = runSpeedCommand(
                calculator, shown, [&cell](const std::string& text) { cell.reason = text; },
                format);
            if (failure) {
                cell.text = errorBoxText(*failure);
                cell.reason = cell.text;
                cell.failed = true;
            } else {
                cell.text = shown.*field;
                cell.speed = StrToFloat(cell.text, format);
            }
            table.cells.push_back(std::move(cell));
        }
    }
    table.rpms = std::move(grid.engineRpms);
    table.pitches = std::move(grid.pitches);
    return table;
}

std::string tableCsv(const TableInputs& inputs, const NumberFormat& format) {
    if (auto problem = gridOf(inputs, format); std::holds_alternative<InputProblem>(problem)) {
        throw InputError("the table's inputs are not valid");
    }
    Arguments args = tableArguments(inputs);
    args.values.emplace_back("format", "csv");
    std::ostringstream out, err;
    runTable(args, format, out, err);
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
    if (empties != 1) {
        answer.problem = SolveProblem::notExactlyOneEmpty;
        return answer;
    }
    std::array<double, 5> values{};
    for (std::size_t i = 0; i < inputs.texts.size(); ++i) {
        if (static_cast<SolveField>(i) == *empty) {
            continue;
        }
        try {
            values[i] = StrToFloat(inputs.texts[i], format);
        } catch (const EConvertError&) {
            answer.problem = SolveProblem::noNumber;
            answer.faultyField = static_cast<SolveField>(i);
            return answer;
        }
    }
    answer.unknown = empty;
    if (*empty == SolveField::speed) {
        WindowTexts texts;
        texts.Edit4 = inputs.texts[0];
        texts.Edit3 = inputs.texts[1];
        texts.Edit1 = inputs.texts[2];
        texts.Edit2 = inputs.texts[3];
        texts.CheckBox1 = inputs.cupped;
        Calculator calculator;
        if (const auto failure = runSpeedCommand(calculator, texts, {}, format)) {
            answer.failure = errorBoxText(*failure);
        } else {
            answer.value = texts.*unitField(inputs.unit);
        }
        return answer;
    }
    SolveQuestion question;
    question.unknown = static_cast<Unknown>(static_cast<int>(*empty));
    question.pitch = values[0];
    question.gearRatio = values[1];
    question.engineRpm = values[2];
    question.slip = values[3];
    question.speed = values[4];
    question.unit = inputs.unit;
    question.cupped = inputs.cupped;
    const Solution solution = solve(question);
    if (solution.failure != MathFailure::none || !solution.value) {
        answer.failure = errorBoxText(mathFailureText(solution.failure));
        return answer;
    }
    answer.value = FloatToStr(*solution.value, format);
    if (const auto why = implausibility(question.unknown, *solution.value, format)) {
        answer.warning = "Warning: " + *why;
    }
    return answer;
}

RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format) {
    RunResults results;
    WindowTexts texts;
    texts.Edit4 = setup.pitch;
    texts.Edit3 = setup.gearRatio;
    texts.Edit1 = run.engineRpm;
    texts.CheckBox1 = setup.cupped;
    const Warn warn = [&results](const std::string& text) {
        if (!results.problem) {
            results.problem = "Warning: " + text;
        }
    };
    Calculator calculator;
    if (const auto failure = runSpeedCommand(calculator, texts, warn, format)) {
        results.problem = "Error: " + errorBoxText(*failure);
        return results;
    }
    std::vector<std::string> gps{run.gpsOut};
    if (!run.gpsBack.empty()) {
        gps.push_back(run.gpsBack);
    }
    std::vector<double> speeds;
    for (std::size_t i = 0; i < gps.size(); ++i) {
        Calculator one = calculator;
        WindowTexts runTexts = texts;
        runTexts.Edit5 = gps[i];
        if (const auto failure = runSlipCommand(one, runTexts, warn, format)) {
            results.problem = "Error: " + errorBoxText(*failure);
            return results;
        }
        (i == 0 ? results.slipOut : results.slipBack) = runTexts.StaticText5;
        if (gps.size() == 1) {
            results.mean = runTexts.Edit5;
            results.slipMean = runTexts.StaticText5;
            results.meanKmh = StrToFloat(runTexts.Edit5, format);
            return results;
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
        results.problem = "Error: " + errorBoxText(mathFailureText(failure));
        return results;
    }
    texts.Edit5 = FloatToStr(mean, format);
    if (const auto failure = runSlipCommand(calculator, texts, warn, format)) {
        results.problem = "Error: " + errorBoxText(*failure);
        return results;
    }
    results.mean = texts.Edit5;
    results.slipMean = texts.StaticText5;
    results.meanKmh = mean;
    return results;
}

} // namespace velkaro::planner
