// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/advise.h"
#include "cli/commands.h"
#include "commands/speed_units.h"
#include "commands/table.h"
#include "platform/exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro {

namespace {

// Answers which pitch suits an engine: reads one measured run and a rated band from the options,
// hands them to advise() and writes the candidate pitches as aligned text, CSV or JSON. The
// options are read and checked before the calculation, and nothing goes to `out` until the advice
// is known to be usable. An arithmetic failure therefore ends with status 1 and no table, while a
// rev warning follows a complete one.
const char* const kOverRevving = "the engine runs above its rated band at full throttle "
                                 "(over-revving): a larger pitch brings it down";
const char* const kLugging = "the engine stays below its rated band at full throttle "
                             "(lugging), which harms it most: a smaller pitch lets it rev up";

// Null stands for no warning, and both callers test for it: writeJson turns it into a JSON null,
// runAdvise leaves out the note.
const char* warningText(RevWarning warning) {
    switch (warning) {
    case RevWarning::overRevving:
        return kOverRevving;
    case RevWarning::lugging:
        return kLugging;
    case RevWarning::none:
        break;
    }
    return nullptr;
}

// Only a missing option is refused here; an empty text counts as given and is left to the number
// parsing. An option given twice already throws in args.one.
std::string required(const Arguments& args, const std::string& option) {
    if (const auto value = args.one(option)) {
        return *value;
    }
    throw UsageError("--" + option + " is missing");
}

// "--band FROM:TO" in rpm.
void bandFrom(const Arguments& args, const NumberFormat& format, AdviseQuestion& question) {
    const std::string band = required(args, "band");
    const std::size_t colon = band.find(':');
    // Exactly one colon is accepted: "5000:6000" splits into 5000 and 6000, while "5000" and
    // "5000:6000:250" are refused.
    if (colon == std::string::npos || band.find(':', colon + 1) != std::string::npos) {
        throw UsageError("--band " + band + ": the band is FROM:TO in rpm");
    }
    // The order of the two ends is not checked here; advise() reports it as bandNotAscending,
    // which runAdvise turns into a usage error.
    question.bandFromRpm = optionNumber("band", band.substr(0, colon), format);
    question.bandToRpm = optionNumber("band", band.substr(colon + 1), format);
}

TableFormat formatFrom(const Arguments& args) {
    const std::string name = args.one("format").value_or("text");
    const auto format = tableFormatByName(name);
    // Markdown is a known format name, but there is no writer for it here, so it is refused like
    // an unknown one.
    if (!format || *format == TableFormat::markdown) {
        throw UsageError("--format " + name + ": not a format (text, csv or json)");
    }
    return *format;
}

const char* yesNo(bool value, const char* yes, const char* no) {
    return value ? yes : no;
}

void writeText(std::ostream& out, const AdviseQuestion& q, const Advice& advice,
               const std::array<std::string, 4>& given, const NumberFormat& format) {
    // Labels and values pair up by index, so `given` must hold pitch, gear ratio and engine speed
    // in the order of kSpeedInputs. The texts are echoed as typed, not as parsed.
    for (std::size_t i = 0; i < 3; ++i) {
        out << kSpeedInputs[i].label << given[i] << kSpeedInputs[i].unit << "\n";
    }
    out << "GPS speed    " << given[3] << " km/h" << (q.cupped ? ", with cup" : "") << "\n"
        << "rated band   " << FloatToStr(q.bandFromRpm, format) << " to "
        << FloatToStr(q.bandToRpm, format) << " rpm\n"
        << "real slip    " << FloatToStr(advice.slipPercent, format) << " %\n"
        << "recommended  "
        << (advice.recommended
                ? std::to_string(advice.candidates[*advice.recommended].pitchInches) + " in"
                : std::string("none"))
        << "\n\n";

    const std::array<std::string, 5> headers = {"pitch in", "rpm by pitch ratio",
                                                "rpm by rule of thumb", "in band", "km/h"};
    std::vector<std::array<std::string, 5>> rows;
    for (const PitchCandidate& c : advice.candidates) {
        rows.push_back({std::to_string(c.pitchInches), FloatToStr(c.rpmProportional, format),
                        FloatToStr(c.rpmRuleOfThumb, format), yesNo(c.inBand, "yes", "no"),
                        FloatToStr(c.speedKmh, format)});
    }
    // Each column is as wide as its longest cell, header included: "pitch in" alone makes the
    // first column 8 wide.
    std::array<std::size_t, 5> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = headers[i].size();
        for (const auto& row : rows) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    const auto line = [&](const std::array<std::string, 5>& cells, const char* mark) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Right-aligns the cell: "21" in a column 8 wide gets 6 blanks. The unsigned
            // subtraction cannot wrap because the widths were taken over the headers and all rows;
            // a line that was not measured must not be passed in.
            text += (i ? "  " : "") + std::string(widths[i] - cells[i].size(), ' ') + cells[i];
        }
        out << text << mark << "\n";
    };
    line(headers, "");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        line(rows[i], advice.candidates[i].recommended ? "  recommended" : "");
    }
}

void writeCsv(std::ostream& out, const Advice& advice, const NumberFormat& format) {
    out << "pitch,rpm_proportional,rpm_rule_of_thumb,in_band,speed_kmh,recommended\n";
    for (const PitchCandidate& c : advice.candidates) {
        // With a decimal comma a number's text contains the field separator, so each formatted
        // number passes through csvField.
        out << c.pitchInches << "," << csvField(FloatToStr(c.rpmProportional, format)) << ","
            << csvField(FloatToStr(c.rpmRuleOfThumb, format)) << ","
            << yesNo(c.inBand, "true", "false") << "," << csvField(FloatToStr(c.speedKmh, format))
            << "," << yesNo(c.recommended, "true", "false") << "\n";
    }
}

// Takes no NumberFormat: the numbers go in as numbers, so the decimal separator never reaches the
// JSON. ordered_json keeps the members in the order written here.
void writeJson(std::ostream& out, const Advice& advice) {
    nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
    for (const PitchCandidate& c : advice.candidates) {
        candidates.push_back({{"pitch", c.pitchInches},
                              {"rpm_proportional", c.rpmProportional},
                              {"rpm_rule_of_thumb", c.rpmRuleOfThumb},
                              {"in_band", c.inBand},
                              {"speed_kmh", c.speedKmh},
                              {"recommended", c.recommended}});
    }
    const char* warning = warningText(advice.warning);
    const nlohmann::ordered_json answer = {
        {"slip", advice.slipPercent},
        {"candidates", candidates},
        {"warning", warning ? nlohmann::json(warning) : nlohmann::json(nullptr)}};
    out << answer.dump() << "\n";
}

} // namespace

int runAdvise(const Arguments& args, const NumberFormat& format, std::ostream& out,
              std::ostream& err) {
    AdviseQuestion question;
    const std::array<std::string, 4> options = {"pitch", "gear", "rpm", "gps"};
    // Runs parallel to `options`: the text of options[i] is parsed into *fields[i], so an entry
    // added or moved in one array must be in the other too.
    const std::array<double*, 4> fields = {&question.pitchInches, &question.gearRatio,
                                           &question.engineRpm, &question.gpsKmh};
    std::array<std::string, 4> given;
    for (std::size_t i = 0; i < options.size(); ++i) {
        given[i] = required(args, options[i]);
        *fields[i] = optionNumber(options[i], given[i], format);
    }
    bandFrom(args, format, question);
    question.cupped = args.has("cup");
    const TableFormat outputFormat = formatFrom(args);

    const Advice advice = advise(question);
    if (advice.problem == AdviseProblem::bandNotAscending) {
        // Dereferencing the option is allowed here because bandFrom has already thrown if it was
        // missing.
        throw UsageError("--band " + *args.one("band") + ": FROM must be above 0 and below TO");
    }
    Reporter reporter(err);
    if (advice.problem == AdviseProblem::arithmetic) {
        reporter.error(advice.failure);
        return 1;
    }
    switch (outputFormat) {
    case TableFormat::csv:
        writeCsv(out, advice, format);
        break;
    case TableFormat::json:
        writeJson(out, advice);
        break;
    case TableFormat::text:
    // formatFrom refuses markdown, so this label only completes the switch over the formats.
    case TableFormat::markdown:
        writeText(out, question, advice, given, format);
        break;
    }
    // The warning comes after the answer, so the candidates are printed in full even when the exit
    // status is 1.
    if (const char* warning = warningText(advice.warning)) {
        reporter.note(std::string("Warning: ") + warning);
    }
    return reporter.reported() ? 1 : 0;
}

} // namespace velkaro
