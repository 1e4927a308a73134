// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/printable.h"
#include "commands/runs.h"
#include "commands/speed_units.h"
#include "commands/window_texts.h"
#include "platform/exceptions.h"

#include <ostream>
#include <vector>

namespace velkaro {

// The callable holds a pointer to this Reporter, so it must not outlive it. It goes through
// note(), so a warning raised by a command also counts towards the exit status.
Warn Reporter::warn() {
    return [this](const std::string& text) { note("Warning: " + text); };
}

void Reporter::warnings(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        note("Warning: " + text);
    }
}

// An empty failure writes nothing and leaves reported_ alone, so callers can pass a command's
// outcome without testing it first.
void Reporter::error(const std::optional<MathFailure>& failure) {
    if (failure) {
        note("Error: " + errorBoxText(mathFailureText(*failure)));
    }
}

// Warnings and errors both end here. The text is made printable before it reaches the stream, and
// reported_ is what later turns the exit status into 1.
void Reporter::note(const std::string& text) {
    err_ << printable(text) << "\n";
    reported_ = true;
}

namespace {

void printInputs(std::ostream& out, const SpeedInputs& inUse, bool withSlip) {
    // Paired with kSpeedInputs by index, so both must keep the same order: pitch, gear ratio,
    // engine rpm, slip.
    const std::array<const std::string*, 4> values = {&inUse.pitch, &inUse.gearRatio,
                                                      &inUse.engineRpm, &inUse.slip};
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        const SpeedInputTexts& input = kSpeedInputs[i];
        if (withSlip || input.quantity != Unknown::slip) {
            out << input.label << *values[i] << input.unit << "\n";
        }
    }
}

// The window's texts as the options give them; a missing value is "0", as in
// a freshly started window.
WindowTexts textsFrom(const Arguments& args) {
    WindowTexts texts;
    for (const SpeedInputTexts& input : kSpeedInputs) {
        texts.*input.field = args.one(input.option).value_or("0");
    }
    texts.CheckBox1 = args.has("cup");
    return texts;
}

SpeedInputs fieldsFrom(const Arguments& args) {
    const WindowTexts texts = textsFrom(args);
    // SpeedInputs is filled by position. Its order is pitch, gear ratio, rpm, slip, which is not
    // the numeric order of the Edit fields.
    return {texts.Edit4, texts.Edit3, texts.Edit1, texts.Edit2};
}

} // namespace

int runSpeed(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    WindowTexts texts = textsFrom(args);
    Calculator calculator;
    Reporter reporter(err);
    const auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format);
    // Printed after the command has run, so that the lines show the values in use, and also when
    // the arithmetic failed.
    printInputs(out, {texts.Edit4, texts.Edit3, texts.Edit1, texts.Edit2}, true);
    if (!failure) {
        out << "speed        " << texts.StaticText1 << " km/h\n"
            << "             " << texts.StaticText2 << " mph\n"
            << "             " << texts.StaticText3 << " knots\n";
    }
    reporter.error(failure);
    return reporter.reported() ? 1 : 0;
}

// One run: its GPS speed and slip. Two or more: each run's slip as one run
// would give it, then the mean speed and the slip of the mean.
int runSlip(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err) {
    std::vector<std::string> runs = args.all("gps");
    if (runs.empty()) {
        // A missing --gps counts as one run of "0", so there is at least one run below.
        runs.push_back("0");
    }
    const RunsOutcome outcome = slipOfRuns(fieldsFrom(args), args.has("cup"), runs, format);
    // The index refers to runs. Throwing here, before anything is printed, keeps a usage error
    // from leaving half a report.
    if (outcome.noNumber) {
        throw UsageError("--gps '" + runs[*outcome.noNumber] +
                         "' is no number; a mean needs numbers");
    }
    Reporter reporter(err);
    reporter.warnings(outcome.warnings);
    // The slip input is left out because slip is what this command works out.
    printInputs(out, outcome.inUse, false);
    // A single run appears once, in the closing lines under the label "GPS speed".
    if (runs.size() > 1) {
        for (std::size_t i = 0; i < outcome.runs.size(); ++i) {
            // In the column of the labels above, 13 wide, up to run 99999999.
            const std::string label = "run " + std::to_string(i + 1);
            // "run 1" has 5 characters and gets 8 spaces. A label of 13 or more still gets one
            // space, so the number never touches the speed.
            out << label << std::string(label.size() < 13 ? 13 - label.size() : 1, ' ')
                << outcome.runs[i].gps << " km/h, real slip " << outcome.runs[i].slip << " %\n";
        }
    }
    if (outcome.mean) {
        out << (runs.size() > 1 ? "mean speed   " : "GPS speed    ") << outcome.mean->gps
            << " km/h\n"
            << "real slip    " << outcome.mean->slip << " %\n";
    }
    reporter.error(outcome.failure);
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
