// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/solve.h"
#include "cli/commands.h"
#include "commands/solve_texts.h"
#include "commands/speed_units.h"
#include "platform/exceptions.h"

#include <array>
#include <ostream>
#include <vector>

namespace velkaro {

double optionNumber(const std::string& option, const std::string& text,
                    const NumberFormat& format) {
    try {
        return StrToFloat(text, format);
    } catch (const EConvertError&) {
        throw UsageError("--" + option + " '" + text + "' is no number");
    }
}

int runSolve(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    std::vector<const SpeedUnitTexts*> speeds;
    for (const auto& speed : kSpeedUnits) {
        if (args.one(speed.option)) {
            speeds.push_back(&speed);
        }
    }
    if (speeds.size() > 1) {
        throw UsageError(std::string("--") + speeds[1]->option + " goes with no other speed (--" +
                         speeds[0]->option + " is given)");
    }
    std::vector<const SpeedInputTexts*> missing;
    for (const auto& input : kSpeedInputs) {
        if (!args.one(input.option)) {
            missing.push_back(&input);
        }
    }
    const std::size_t unknowns = missing.size() + (speeds.empty() ? 1 : 0);
    if (unknowns != 1) {
        throw UsageError(std::string(unknowns == 0 ? "all five are given" : "too few are given") +
                         ": give four of --pitch, --gear, --rpm, --slip and a speed (--kmh, "
                         "--mph or --kn)");
    }

    // The speed is what the speed command gives.
    if (speeds.empty()) {
        return runSpeed(args, format, out, err);
    }

    SolveQuestion question;
    question.cupped = args.has("cup");
    question.unit = speeds[0]->unit;
    question.speed = optionNumber(speeds[0]->option, *args.one(speeds[0]->option), format);
    const std::array<double*, 4> fields = {&question.pitch, &question.gearRatio,
                                           &question.engineRpm, &question.slip};
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        const SpeedInputTexts& input = kSpeedInputs[i];
        if (&input == missing[0]) {
            question.unknown = input.quantity;
        } else {
            *fields[i] = optionNumber(input.option, *args.one(input.option), format);
        }
    }

    const Solution solution = solve(question);
    const SolveQuestion& inUse = solution.inUse;
    const std::array<double, 4> values = {inUse.pitch, inUse.gearRatio, inUse.engineRpm,
                                          inUse.slip};
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        if (&kSpeedInputs[i] != missing[0]) {
            out << kSpeedInputs[i].label << FloatToStr(values[i], format) << kSpeedInputs[i].unit
                << "\n";
        }
    }
    out << "speed        " << FloatToStr(inUse.speed, format) << " " << speeds[0]->name
        << (inUse.cupped ? ", with cup" : "") << "\n";
    Reporter reporter(err);
    if (solution.failure != MathFailure::none) {
        reporter.error(mathFailureText(solution.failure));
        return 1;
    }
    out << missing[0]->label << FloatToStr(*solution.value, format) << missing[0]->unit << "\n";
    if (const auto why = implausibility(question.unknown, *solution.value, format)) {
        reporter.note("Warning: " + *why);
    }
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
