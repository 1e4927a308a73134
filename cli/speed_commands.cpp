// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/gps_runs.h"
#include "cli/commands.h"
#include "cli/printable.h"
#include "commands/speed_units.h"
#include "commands/window_texts.h"
#include "platform/exceptions.h"

#include <ostream>
#include <vector>

namespace velkaro {

Warn Reporter::warn() {
    return [this](const std::string& text) { note("Warning: " + text); };
}

void Reporter::error(const std::optional<std::string>& failure) {
    if (failure) {
        note("Error: " + errorBoxText(*failure));
    }
}

void Reporter::note(const std::string& text) {
    err_ << printable(text) << "\n";
    reported_ = true;
}

namespace {

void printInputs(std::ostream& out, const WindowTexts& texts, bool withSlip) {
    for (const SpeedInputTexts& input : kSpeedInputs) {
        if (withSlip || input.quantity != Unknown::slip) {
            out << input.label << texts.*input.field << input.unit << "\n";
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

// Two or more runs: each run's slip as one run would give it, then the slip
// of their mean, typed as the mean's text.
int runSlipOfMean(const std::vector<std::string>& runs, WindowTexts texts,
                  const NumberFormat& format, std::ostream& out, std::ostream& err) {
    std::vector<double> speeds;
    for (const auto& run : runs) {
        try {
            speeds.push_back(StrToFloat(run, format));
        } catch (const EConvertError&) {
            throw UsageError("--gps '" + run + "' is no number; a mean needs numbers");
        }
    }
    Calculator calculator;
    Reporter reporter(err);
    const auto failed = [&](const std::optional<std::string>& failure) {
        reporter.error(failure);
        return 1;
    };
    if (const auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format)) {
        printInputs(out, texts, false);
        return failed(failure);
    }
    printInputs(out, texts, false);
    // A copy of the calculator is a fresh one that ran the same speed command.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Calculator run = calculator;
        WindowTexts runTexts = texts;
        runTexts.Edit5 = runs[i];
        if (const auto failure = runSlipCommand(run, runTexts, reporter.warn(), format)) {
            return failed(failure);
        }
        // In the column of the labels above, 13 wide, up to run 99999999.
        const std::string label = "run " + std::to_string(i + 1);
        out << label << std::string(label.size() < 13 ? 13 - label.size() : 1, ' ')
            << runTexts.Edit5 << " km/h, real slip " << runTexts.StaticText5 << " %\n";
    }
    double mean = 0;
    if (const MathFailure failure = meanSpeed(speeds, mean); failure != MathFailure::none) {
        return failed(mathFailureText(failure));
    }
    texts.Edit5 = FloatToStr(mean, format);
    if (const auto failure = runSlipCommand(calculator, texts, reporter.warn(), format)) {
        return failed(failure);
    }
    out << "mean speed   " << texts.Edit5 << " km/h\n"
        << "real slip    " << texts.StaticText5 << " %\n";
    return reporter.reported() ? 1 : 0;
}

} // namespace

int runSpeed(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    WindowTexts texts = textsFrom(args);
    Calculator calculator;
    Reporter reporter(err);
    const auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format);
    printInputs(out, texts, true);
    if (!failure) {
        out << "speed        " << texts.StaticText1 << " km/h\n"
            << "             " << texts.StaticText2 << " mph\n"
            << "             " << texts.StaticText3 << " knots\n";
    }
    reporter.error(failure);
    return reporter.reported() ? 1 : 0;
}

// The slip needs a speed command first, for the theoretical speed.
int runSlip(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err) {
    WindowTexts texts = textsFrom(args);
    const auto runs = args.all("gps");
    if (runs.size() > 1) {
        return runSlipOfMean(runs, texts, format, out, err);
    }
    texts.Edit5 = runs.empty() ? "0" : runs.front();
    Calculator calculator;
    Reporter reporter(err);
    auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format);
    if (!failure) {
        failure = runSlipCommand(calculator, texts, reporter.warn(), format);
    }
    printInputs(out, texts, false);
    if (!failure) {
        out << "GPS speed    " << texts.Edit5 << " km/h\n"
            << "real slip    " << texts.StaticText5 << " %\n";
    }
    reporter.error(failure);
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
