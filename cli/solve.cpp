// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/solve.h"
#include "cli/commands.h"
#include "commands/solve.h"
#include "commands/solve_texts.h"
#include "commands/speed_units.h"
#include "platform/exceptions.h"

#include <array>
#include <ostream>
#include <vector>

namespace velkaro {

// Finds the one of pitch, gear, rpm, slip and speed that the command line leaves out. runSolve
// counts the gaps first and rejects anything but one; a missing speed goes to runSpeed, and the
// other cases fill a request for solveOne. The values used are printed before the result. Texts
// that are no number end as a UsageError, both in optionNumber and after solving.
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
    // The three speed options count as one value: pitch, gear and rpm with --kmh leave 1 unknown,
    // the slip, but without a speed they leave 1 + 1 = 2 and are rejected.
    const std::size_t unknowns = missing.size() + (speeds.empty() ? 1 : 0);
    if (unknowns != 1) {
        throw UsageError(std::string(unknowns == 0 ? "all five are given" : "too few are given") +
                         ": give four of --pitch, --gear, --rpm, --slip and a speed (--kmh, "
                         "--mph or --kn)");
    }

    // The speed is what the speed command gives.
    if (speeds.empty()) {
        // Past this return there is exactly one speed and one missing input, which the uses of
        // speeds[0] and missing[0] below rely on.
        return runSpeed(args, format, out, err);
    }

    SolveRequest request;
    request.cupped = args.has("cup");
    request.unit = speeds[0]->unit;
    request.texts[static_cast<std::size_t>(SolveField::speed)] = *args.one(speeds[0]->option);
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        const SpeedInputTexts& input = kSpeedInputs[i];
        // Compares addresses, which works because missing points into kSpeedInputs itself. The
        // index doubles as the SolveField value, so the table and the enum must keep the same
        // order.
        if (&input == missing[0]) {
            request.unknown = static_cast<SolveField>(i);
        } else {
            request.texts[i] = *args.one(input.option);
        }
    }

    const SolveOutcome solved = solveOne(request, format);
    if (solved.noNumber) {
        const auto i = static_cast<std::size_t>(*solved.noNumber);
        // The speed has no row in kSpeedInputs, so its option name comes from the chosen unit.
        const char* option =
            *solved.noNumber == SolveField::speed ? speeds[0]->option : kSpeedInputs[i].option;
        throw UsageError(std::string("--") + option + " '" + request.texts[i] + "' is no number");
    }
    for (std::size_t i = 0; i < kSpeedInputs.size(); ++i) {
        if (&kSpeedInputs[i] != missing[0]) {
            out << kSpeedInputs[i].label << solved.inUse[i] << kSpeedInputs[i].unit << "\n";
        }
    }
    out << "speed        " << solved.inUse[static_cast<std::size_t>(SolveField::speed)] << " "
        << speeds[0]->name << (request.cupped ? ", with cup" : "") << "\n";
    Reporter reporter(err);
    // Checked before value and number are dereferenced; the known values have already been printed
    // by then.
    if (solved.failure) {
        reporter.error(solved.failure);
        return 1;
    }
    out << missing[0]->label << *solved.value << missing[0]->unit << "\n";
    // The result is already printed, so an implausible one is still shown, with the warning after
    // it.
    if (const auto why = implausibility(missing[0]->quantity, *solved.number, format)) {
        reporter.note("Warning: " + *why);
    }
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
