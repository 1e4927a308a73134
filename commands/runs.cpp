// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/runs.h"

#include "calc/gps_runs.h"
#include "commands/window_texts.h"

#include <array>
#include <tuple>

namespace velkaro {

// Computes the slip of measured GPS runs by driving the calculator's own speed and slip commands
// on a WindowTexts. measureRun checks the typed texts first, then hands one or two GPS texts to
// slipOfRuns and copies out what came back. slipOfRuns runs the speed command once, the slip
// command for each run and, for two or more, once more for the mean. A failure ends it at that
// step, and the results so far stay in the outcome.
RunsOutcome slipOfRuns(const SpeedInputs& fields, bool cupped, const std::vector<std::string>& gps,
                       const NumberFormat& format) {
    RunsOutcome outcome;
    std::vector<double> speeds;
    if (gps.size() > 1) {
        for (std::size_t i = 0; i < gps.size(); ++i) {
            const auto speed = numberOf(gps[i], format);
            if (!speed) {
                outcome.noNumber = i;
                return outcome;
            }
            speeds.push_back(*speed);
        }
    }
    WindowTexts texts;
    texts.Edit4 = fields.pitch;
    texts.Edit3 = fields.gearRatio;
    texts.Edit1 = fields.engineRpm;
    texts.Edit2 = fields.slip;
    texts.CheckBox1 = cupped;
    // One list collects the warnings of the speed command and of each slip command, in the order
    // they ran.
    const Warn warn = [&outcome](const std::string& text) { outcome.warnings.push_back(text); };
    Calculator calculator;
    outcome.failure = runSpeedCommand(calculator, texts, warn, format);
    // Read after the command and before the failure check, so the values in use are reported even
    // when the arithmetic fails.
    outcome.inUse = {texts.Edit4, texts.Edit3, texts.Edit1, texts.Edit2};
    if (outcome.failure) {
        return outcome;
    }
    // A copy of the calculator is a fresh one that ran the same speed command.
    for (const std::string& run : gps) {
        Calculator one = calculator;
        // The texts are copied as well, so what the slip command writes for one run cannot reach
        // the next run or the mean.
        WindowTexts runTexts = texts;
        runTexts.Edit5 = run;
        outcome.failure = runSlipCommand(one, runTexts, warn, format);
        if (outcome.failure) {
            return outcome;
        }
        outcome.runs.push_back({runTexts.Edit5, runTexts.StaticText5});
    }
    if (gps.size() == 1) {
        outcome.mean = outcome.runs.front();
        // The number comes from the text the command left in Edit5, not from the typed one, so it
        // agrees with the slip beside it.
        outcome.meanKmh = numberOf(outcome.mean->gps, format);
        return outcome;
    }
    double mean = 0;
    if (const MathFailure failure = meanSpeed(speeds, mean); failure != MathFailure::none) {
        outcome.failure = failure;
        return outcome;
    }
    // The slip command reads texts, so the mean goes in as one: 37.5 and 42.5 give "40". The
    // calculator needs no copy here, as this is its last use.
    texts.Edit5 = FloatToStr(mean, format);
    outcome.failure = runSlipCommand(calculator, texts, warn, format);
    if (outcome.failure) {
        return outcome;
    }
    outcome.mean = RunSlip{texts.Edit5, texts.StaticText5};
    outcome.meanKmh = numberOf(texts.Edit5, format);
    return outcome;
}

RunResults measureRun(const RunSetup& setup, const RunInputs& run, const NumberFormat& format) {
    RunResults results;
    const std::array<std::tuple<RunField, Quantity, const std::string*>, 5> given = {
        {{RunField::pitch, Quantity::pitch, &setup.pitch},
         {RunField::gearRatio, Quantity::gearRatio, &setup.gearRatio},
         {RunField::engineRpm, Quantity::engineRpm, &run.engineRpm},
         {RunField::gpsOut, Quantity::speed, &run.gpsOut},
         {RunField::gpsBack, Quantity::speed, &run.gpsBack}}};
    // The first fault in the order of the table wins: with gear ratio "0" and engine speed "x",
    // the gear ratio is reported.
    for (const auto& [field, quantity, text] : given) {
        if (field == RunField::gpsBack && text->empty()) {
            continue;
        }
        if (const auto fault = fieldFault(*text, quantity, format)) {
            results.fault = RunFault{field, *fault};
            return results;
        }
    }
    std::vector<std::string> gps{run.gpsOut};
    if (!run.gpsBack.empty()) {
        gps.push_back(run.gpsBack);
    }
    // No slip field in a run: the speed command's slip plays no part in the
    // slip of a GPS speed.
    const RunsOutcome outcome =
        slipOfRuns({setup.pitch, setup.gearRatio, run.engineRpm, "0"}, setup.cupped, gps, format);
    results.failure = outcome.failure;
    // A failure can leave fewer runs than were given. If the way back fails, slipOut is filled and
    // slipBack stays empty.
    if (!outcome.runs.empty()) {
        results.slipOut = outcome.runs[0].slip;
    }
    if (outcome.runs.size() > 1) {
        results.slipBack = outcome.runs[1].slip;
    }
    if (outcome.mean) {
        results.mean = outcome.mean->gps;
        results.slipMean = outcome.mean->slip;
        results.meanKmh = outcome.meanKmh;
        // On a one-way run slipBack is empty. It needs no special case, because a text that is no
        // number does not count as implausible.
        for (const std::string* slip : {&results.slipOut, &results.slipBack, &results.slipMean}) {
            results.implausibleSlip = results.implausibleSlip || implausibleSlip(*slip, format);
        }
    }
    return results;
}

} // namespace velkaro
