#include "calc/solve.h"
#include "calc/window_texts.h"
#include "cli/commands.h"
#include "platform/exceptions.h"

#include <array>
#include <ostream>
#include <vector>

namespace velkaro {

namespace {

struct Quantity {
    const char* option;
    const char* label; // as the speed command's output names it, padded
    const char* unit;  // after the value, with its blank
};

constexpr std::array<Quantity, 4> kInputs = {{{"pitch", "pitch        ", " in"},
                                              {"gear", "gear ratio   ", ""},
                                              {"rpm", "engine speed ", " rpm"},
                                              {"slip", "slip         ", " %"}}};

struct SpeedOption {
    const char* option;
    const char* unit;
    SpeedUnit speedUnit;
};

constexpr std::array<SpeedOption, 3> kSpeeds = {{{"kmh", " km/h", SpeedUnit::kmh},
                                                 {"mph", " mph", SpeedUnit::mph},
                                                 {"kn", " knots", SpeedUnit::knots}}};

double number(const std::string& option, const std::string& text, const NumberFormat& format) {
    try {
        return StrToFloat(text, format);
    } catch (const EConvertError&) {
        throw UsageError("--" + option + " '" + text + "' is no number");
    }
}

} // namespace

int runSolve(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err) {
    checkOptions(args, {"pitch", "gear", "rpm", "slip", "kmh", "mph", "kn"}, {"cup"}, 0);
    std::vector<const SpeedOption*> speeds;
    for (const auto& speed : kSpeeds) {
        if (args.one(speed.option)) {
            speeds.push_back(&speed);
        }
    }
    if (speeds.size() > 1) {
        throw UsageError(std::string("--") + speeds[1]->option + " goes with no other speed (--" +
                         speeds[0]->option + " is given)");
    }
    std::vector<const Quantity*> missing;
    for (const auto& input : kInputs) {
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
    question.unit = speeds[0]->speedUnit;
    question.speed = number(speeds[0]->option, *args.one(speeds[0]->option), format);
    const std::array<std::pair<Unknown, double*>, 4> fields = {
        {{Unknown::pitch, &question.pitch},
         {Unknown::gearRatio, &question.gearRatio},
         {Unknown::engineRpm, &question.engineRpm},
         {Unknown::slip, &question.slip}}};
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        if (&kInputs[i] == missing[0]) {
            question.unknown = fields[i].first;
        } else {
            *fields[i].second = number(kInputs[i].option, *args.one(kInputs[i].option), format);
        }
    }

    const Solution solution = solve(question);
    const SolveQuestion& inUse = solution.inUse;
    const std::array<double, 4> values = {inUse.pitch, inUse.gearRatio, inUse.engineRpm,
                                          inUse.slip};
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        if (&kInputs[i] != missing[0]) {
            out << kInputs[i].label << FloatToStr(values[i], format) << kInputs[i].unit << "\n";
        }
    }
    out << "speed        " << FloatToStr(inUse.speed, format) << speeds[0]->unit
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
