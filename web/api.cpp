// SPDX-License-Identifier: GPL-3.0-or-later
// The page's door into the core: each function takes a JSON object as text
// and answers with one, built from commands/ and calc/ alone. The page
// formats nothing and computes nothing; it moves these texts into its fields.
// Every answer is an object; a request that is no JSON object, and anything
// that escapes the core, answers {"failure": "..."} instead of throwing into
// the browser. Refusals and failures of a table or a solve come as kinds
// (with the field and the numbers concerned), which the page words in its
// language; "refused" keeps velkaro-cli's English text besides.
#include "calc/solve.h"
#include "calc/table_grid.h"
#include "commands/calculator.h"
#include "commands/json_text.h"
#include "commands/solve.h"
#include "commands/solve_texts.h"
#include "commands/speed_units.h"
#include "commands/table.h"
#include "commands/window_texts.h"
#include "platform/exceptions.h"
#include "platform/numtext.h"

#include <nlohmann/json.hpp>

#include <array>
#include <exception>
#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace velkaro {

namespace {

// The page is one main window: one calculator for as long as it is open.
Calculator& pageCalculator() {
    static Calculator calculator;
    return calculator;
}

std::string& answerBuffer() {
    static std::string answer;
    return answer;
}

NumberFormat formatOf(const ordered_json& request) {
    NumberFormat format;
    const std::string separator = request.value("separator", std::string("."));
    format.decimalSeparator = separator.size() == 1 ? separator[0] : '.';
    return format;
}

std::string textOf(const ordered_json& request, const char* name,
                   const std::string& missing = "0") {
    const auto found = request.find(name);
    return found != request.end() && found->is_string() ? found->get<std::string>() : missing;
}

bool flagOf(const ordered_json& request, const char* name) {
    const auto found = request.find(name);
    return found != request.end() && found->is_boolean() && found->get<bool>();
}

// The window's texts as the page's fields hold them.
WindowTexts windowTextsOf(const ordered_json& request) {
    WindowTexts texts;
    texts.Edit1 = textOf(request, "Edit1");
    texts.Edit2 = textOf(request, "Edit2");
    texts.Edit3 = textOf(request, "Edit3");
    texts.Edit4 = textOf(request, "Edit4");
    texts.Edit5 = textOf(request, "Edit5");
    texts.CheckBox1 = flagOf(request, "CheckBox1");
    texts.StaticText1 = textOf(request, "StaticText1");
    texts.StaticText2 = textOf(request, "StaticText2");
    texts.StaticText3 = textOf(request, "StaticText3");
    texts.StaticText5 = textOf(request, "StaticText5");
    return texts;
}

// An arithmetic failure's error box text, as the calculator shows it.
std::optional<std::string> errorTextOf(const std::optional<MathFailure>& failure) {
    if (!failure) {
        return std::nullopt;
    }
    return errorBoxText(mathFailureText(*failure));
}

// A failure kind as the page's texts name it, or null.
ordered_json failureKindOf(const std::optional<MathFailure>& failure) {
    if (!failure) {
        return nullptr;
    }
    switch (*failure) {
    case MathFailure::invalidOperation:
        return "invalidOperation";
    case MathFailure::divisionByZero:
        return "divisionByZero";
    case MathFailure::overflow:
        return "overflow";
    case MathFailure::none:
        break;
    }
    return nullptr;
}

ordered_json windowAnswer(const WindowTexts& texts, const std::optional<std::string>& warning,
                          const std::optional<MathFailure>& failure) {
    return {{"Edit1", texts.Edit1},
            {"Edit2", texts.Edit2},
            {"Edit3", texts.Edit3},
            {"Edit4", texts.Edit4},
            {"Edit5", texts.Edit5},
            {"StaticText1", texts.StaticText1},
            {"StaticText2", texts.StaticText2},
            {"StaticText3", texts.StaticText3},
            {"StaticText5", texts.StaticText5},
            {"warning", textOrNull(warning)},
            {"error", textOrNull(errorTextOf(failure))}};
}

using WindowCommand = std::optional<MathFailure> (*)(Calculator&, WindowTexts&, const Warn&,
                                                     const NumberFormat&);

ordered_json runWindowCommand(const ordered_json& request, WindowCommand command) {
    WindowTexts texts = windowTextsOf(request);
    std::optional<std::string> warning;
    const auto failure = command(
        pageCalculator(), texts, [&warning](const std::string& text) { warning = text; },
        formatOf(request));
    return windowAnswer(texts, warning, failure);
}

// What velkaro-cli refuses as a malformed command line: its words, and the
// kind with the field and numbers concerned for the page to word.
struct Refused {
    std::string text;
    ordered_json kind;
};

const char* gridProblemName(TableGridProblem problem) {
    switch (problem) {
    case TableGridProblem::rangeNotThreeParts:
        return "rangeNotThreeParts";
    case TableGridProblem::rangeNotNumbers:
        return "rangeNotNumbers";
    case TableGridProblem::stepNotAboveZero:
        return "stepNotAboveZero";
    case TableGridProblem::fromAboveTo:
        return "fromAboveTo";
    case TableGridProblem::tooManyCells:
        break;
    }
    return "tooManyCells";
}

// A refused grid: the axis's option and item, or the cell count (null when
// it is too large to write as a whole number) and the limit.
Refused refusedGrid(const TableGridError& refused) {
    if (refused.problem != TableGridProblem::tooManyCells) {
        return {std::string("--") + tableAxisOption(refused.axis) + " " + refused.item + ": " +
                    tableGridProblemText(refused.problem),
                {{"problem", gridProblemName(refused.problem)},
                 {"field", tableAxisOption(refused.axis)},
                 {"item", refused.item}}};
    }
    const bool countable = refused.cells < 1e15;
    const std::string cells = countable ? std::to_string(static_cast<long long>(refused.cells))
                                        : std::string("more than 10^15");
    return {"--max-cells " + std::to_string(kDefaultMaxTableCells) + ": the grid has " + cells +
                " cells; raise --max-cells to allow it",
            {{"problem", "tooManyCells"},
             {"field", "grid"},
             {"cells", countable ? ordered_json(static_cast<long long>(refused.cells))
                                 : ordered_json(nullptr)},
             {"limit", kDefaultMaxTableCells}}};
}

// An empty list field stands for a missing option, as on the command line.
std::vector<std::string> listOf(const ordered_json& request, const char* name) {
    const std::string text = textOf(request, name, "");
    return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
}

// {"pitch": "17:25:2", "rpm": "4500:6000:250", "gear": "2", "slip": "10",
//  "cup": false, "separator": "."} -> {"blocks": [{"gear": "2", "slip": "10",
//  "pitches": ["17", ...], "rows": [{"rpm": "4500", "cells": [{"kmh": ...,
//  "mph": ..., "kn": ..., "warning": null, "error": null, "mathFailure": null}, ...]}]}],
//  "notes": [{"pitch": "21", "gear": "2", "rpm": "5500", "slip": "x",
//  "warning": the window's warning or null, "mathFailure": a kind or null}, ...]}
// Cells and notes are those of `velkaro-cli table`; "mathFailure" is the kind of
// "error" ("invalidOperation", "divisionByZero", "overflow"). A grid it
// refuses answers {"refused": its text, "problem": "rangeNotThreeParts",
// "field": "pitch", "item": "17:25"}, or for too many cells {"problem":
// "tooManyCells", "field": "grid", "cells": 40000 (null from 10^15 on),
// "limit": 10000}.
ordered_json runTable(const ordered_json& request) {
    const NumberFormat format = formatOf(request);
    TableGridInput input{listOf(request, "gear"), listOf(request, "slip"), listOf(request, "rpm"),
                         listOf(request, "pitch"), flagOf(request, "cup")};
    std::optional<TableGrid> grid;
    try {
        grid.emplace(makeTableGrid(input, kDefaultMaxTableCells, format));
    } catch (const TableGridError& refused) {
        throw refusedGrid(refused);
    }
    ordered_json pitches = ordered_json::array();
    grid->pitches.forEach([&](const std::string& pitch) { pitches.push_back(pitch); });
    ordered_json blocks = ordered_json::array();
    ordered_json notes = ordered_json::array();
    grid->gearRatios.forEach([&](const std::string& gearRatio) {
        grid->slips.forEach([&](const std::string& slip) {
            ordered_json rows = ordered_json::array();
            grid->engineRpms.forEach([&](const std::string& engineRpm) {
                ordered_json cells = ordered_json::array();
                grid->pitches.forEach([&](const std::string& pitch) {
                    const TableCell cell =
                        computeTableCell(pitch, gearRatio, engineRpm, slip, grid->cupped, format);
                    ordered_json shown;
                    for (const SpeedUnitTexts& unit : kSpeedUnits) {
                        shown[unit.option] = tableCellText(cell, unit);
                    }
                    shown["warning"] = textOrNull(cell.warning);
                    shown["error"] = textOrNull(cell.error);
                    shown["mathFailure"] = failureKindOf(cell.failure);
                    if (cell.warning || cell.failure) {
                        notes.push_back({{"pitch", pitch},
                                         {"gear", gearRatio},
                                         {"rpm", engineRpm},
                                         {"slip", slip},
                                         {"warning", textOrNull(cell.warning)},
                                         {"mathFailure", failureKindOf(cell.failure)}});
                    }
                    cells.push_back(std::move(shown));
                });
                rows.push_back({{"rpm", engineRpm}, {"cells", std::move(cells)}});
            });
            blocks.push_back({{"gear", gearRatio},
                              {"slip", slip},
                              {"pitches", pitches},
                              {"rows", std::move(rows)}});
        });
    });
    return {{"blocks", std::move(blocks)}, {"notes", std::move(notes)}};
}

// {"unknown": "slip", "pitch": "21", "gear": "2", "rpm": "5600", "speed": "72",
//  "unit": "kmh", "cup": false} -> {"inUse": {"pitch": "21", ..., "speed": "72"},
//  "value": "19.6529005302909", "warning": null, "implausible": null,
//  "error": null, "mathFailure": null}
// "warning" is velkaro-cli's text and "implausible" its kind: {"problem":
// "slipOutside" or "notAboveZero", "field": "slip", "value": "-3.5"}; "mathFailure"
// is the kind of "error". A given text that is no number is refused:
// {"refused": ..., "problem": "noNumber", "field": "pitch", "item": "abc"}.
// As `velkaro-cli solve`: the unknown's own field is not read; an unknown
// "speed" is the speed command on a fresh calculator ("speeds").
ordered_json runSolve(const ordered_json& request) {
    const NumberFormat format = formatOf(request);
    const std::string unknown = textOf(request, "unknown", "");
    const SpeedUnitTexts* unit = speedUnitByOption(textOf(request, "unit", "kmh"));
    if (unit == nullptr) {
        throw Refused{"--unit " + textOf(request, "unit", "") + ": not a unit (kmh, mph or kn)",
                      {{"problem", "notAUnit"}, {"field", "unit"}}};
    }
    SolveRequest question;
    question.unit = unit->unit;
    question.cupped = flagOf(request, "cup");
    const SpeedInputTexts* missing = nullptr;
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        const SpeedInputTexts& input = kSpeedInputs[i];
        question.texts[i] = textOf(request, input.option);
        if (unknown == input.option) {
            missing = &input;
            question.unknown = static_cast<SolveField>(i);
        }
    }
    const auto speedField = static_cast<std::size_t>(SolveField::speed);
    question.texts[speedField] = textOf(request, "speed");
    if (unknown == "speed") {
        question.unknown = SolveField::speed;
    } else if (missing == nullptr) {
        throw Refused{"unknown '" + unknown + "': one of pitch, gear, rpm, slip, speed",
                      {{"problem", "notAnUnknown"}, {"field", "unknown"}}};
    }

    const SolveOutcome solved = solveOne(question, format);
    if (solved.noNumber) {
        const auto i = static_cast<std::size_t>(*solved.noNumber);
        const bool speed = *solved.noNumber == SolveField::speed;
        const char* option = speed ? unit->option : kSpeedInputs[i].option;
        throw Refused{std::string("--") + option + " '" + question.texts[i] + "' is no number",
                      {{"problem", "noNumber"},
                       {"field", speed ? "speed" : kSpeedInputs[i].option},
                       {"item", question.texts[i]}}};
    }
    ordered_json inUse;
    if (unknown == "speed") {
        for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
            inUse[kSpeedInputs[i].option] = solved.inUse[i];
        }
        ordered_json speeds = nullptr;
        if (solved.speeds) {
            speeds = {{"kmh", solved.speeds->kmh},
                      {"mph", solved.speeds->mph},
                      {"kn", solved.speeds->knots}};
        }
        std::optional<std::string> warning;
        if (!solved.warnings.empty()) {
            warning = solved.warnings.back();
        }
        return {{"inUse", std::move(inUse)},
                {"speeds", std::move(speeds)},
                {"warning", textOrNull(warning)},
                {"error", textOrNull(errorTextOf(solved.failure))},
                {"mathFailure", failureKindOf(solved.failure)}};
    }
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        if (&kSpeedInputs[i] != missing) {
            inUse[kSpeedInputs[i].option] = solved.inUse[i];
        }
    }
    inUse["speed"] = solved.inUse[speedField];
    ordered_json answer = {{"inUse", std::move(inUse)},
                           {"value", nullptr},
                           {"warning", nullptr},
                           {"implausible", nullptr}};
    if (solved.failure) {
        answer["error"] = *errorTextOf(solved.failure);
        answer["mathFailure"] = failureKindOf(solved.failure);
        return answer;
    }
    answer["value"] = *solved.value;
    const auto warning = implausibility(missing->quantity, *solved.number, format);
    answer["warning"] = textOrNull(warning);
    if (warning) {
        // A slip outside 0 to 100 %, or another unknown not above zero.
        answer["implausible"] = {
            {"problem", missing->quantity == Unknown::slip ? "slipOutside" : "notAboveZero"},
            {"field", missing->option},
            {"value", FloatToStr(*solved.number, format)}};
    }
    answer["error"] = nullptr;
    answer["mathFailure"] = nullptr;
    return answer;
}

// The list separator and the bound on cells, for the page's hints.
ordered_json runLimits(const ordered_json& request) {
    return {{"listSeparator", std::string(1, tableListSeparator(formatOf(request)))},
            {"maxCells", kDefaultMaxTableCells}};
}

const char* answer(const char* request, ordered_json (*run)(const ordered_json&)) {
    ordered_json reply;
    try {
        const ordered_json parsed = ordered_json::parse(request != nullptr ? request : "");
        if (!parsed.is_object()) {
            throw std::invalid_argument("the request is no JSON object");
        }
        reply = run(parsed);
    } catch (const Refused& refused) {
        reply = {{"refused", refused.text}};
        reply.update(refused.kind);
    } catch (const std::exception& failure) {
        reply = {{"failure", failure.what()}};
    } catch (...) {
        reply = {{"failure", "unknown failure"}};
    }
    // Texts typed as bytes that are no UTF-8 cannot go into JSON as they are.
    answerBuffer() = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answerBuffer().c_str();
}

} // namespace

} // namespace velkaro

// The functions the page calls; each answer stays valid until the next call.
extern "C" {

// "Neu berechnen" on the page's window texts (Edit1..Edit5, CheckBox1,
// StaticText1..3 and 5): answers all of them as the command leaves them, with
// "warning" (the input warning, or null) and "error" (the error box text, or
// null).
const char* velkaro_speed(const char* request) {
    return velkaro::answer(request, [](const ordered_json& r) {
        return velkaro::runWindowCommand(r, &velkaro::runSpeedCommand);
    });
}

// "Schlupf berechnen", on the same calculator as velkaro_speed.
const char* velkaro_slip(const char* request) {
    return velkaro::answer(request, [](const ordered_json& r) {
        return velkaro::runWindowCommand(r, &velkaro::runSlipCommand);
    });
}

const char* velkaro_table(const char* request) {
    return velkaro::answer(request, &velkaro::runTable);
}

const char* velkaro_solve(const char* request) {
    return velkaro::answer(request, &velkaro::runSolve);
}

const char* velkaro_limits(const char* request) {
    return velkaro::answer(request, &velkaro::runLimits);
}

} // extern "C"
