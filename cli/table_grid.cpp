/*
 * Turns the command line into the axes of a speed table and the list of units to show. An axis
 * option is first split into items, and the items are then read twice: once to count the cells,
 * once to build the texts. The count is checked against the limit between these passes, so a huge
 * range costs no memory. Malformed ranges surface in the counting pass. The returned unit pointers
 * refer to a constant table here and stay valid for the whole run.
 */
#include "cli/table_grid.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace velkaro {

namespace {

constexpr std::array<SpeedColumn, 3> kUnits = {{{"kmh", "km/h", &WindowTexts::StaticText1},
                                                {"mph", "mph", &WindowTexts::StaticText2},
                                                {"kn", "knots", &WindowTexts::StaticText3}}};

constexpr std::size_t kDefaultMaxCells = 10000;

// An axis item is a text for the entry field, or FROM:TO:STEP.
struct Range {
    // Once parseRange returns one, step is above zero, from is not above to, and count is at least
    // 1.
    double from, to, step;
    double count; // a double, so that a huge range is refused before it is built
};

// With a decimal comma, "0,5;0,7" has to split into two numbers, so the comma cannot separate
// items.
char listSeparator(const NumberFormat& format) {
    return format.decimalSeparator == ',' ? ';' : ',';
}

// One separator more gives one item more, and empty items are kept. The result is never empty: an
// empty text gives one empty item.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + 1) {
        items.push_back(text.substr(start, end - start));
    }
    items.push_back(text.substr(start));
    return items;
}

// An item without a colon is no range and gives nullopt, with its text unchecked. A TO that the
// steps miss is left out: 4000:5000:400 has 1000 / 400 = 2.5, rounded down to 2, plus 1 for FROM,
// so 3 values ending at 4800.
std::optional<Range> parseRange(const std::string& option, const std::string& item,
                                const NumberFormat& format) {
    const auto parts = split(item, ':');
    if (parts.size() == 1) {
        return std::nullopt;
    }
    // Builds the exception without throwing it, so that the throw stays visible at each check.
    const auto malformed = [&](const std::string& why) {
        return UsageError("--" + option + " " + item + ": " + why);
    };
    if (parts.size() != 3) {
        throw malformed("a range is FROM:TO:STEP");
    }
    Range range{};
    try {
        // The numbers are read in the user's format, so a decimal comma works inside a range too.
        range.from = StrToFloat(parts[0], format);
        range.to = StrToFloat(parts[1], format);
        range.step = StrToFloat(parts[2], format);
    } catch (const EConvertError&) {
        throw malformed("FROM, TO and STEP must be numbers");
    }
    // Written as a negation so that a NaN is refused as well. A zero step would divide by zero in
    // the count below.
    if (!(range.step > 0)) {
        throw malformed("the step must be above zero");
    }
    if (range.from > range.to) {
        throw malformed("FROM is above TO");
    }
    // The tolerance keeps a TO that the steps reach up to rounding, as in
    // 0.7:1:0.1.
    range.count = std::floor((range.to - range.from) / range.step + 1e-9) + 1;
    return range;
}

struct Axis {
    std::string option;
    std::vector<std::string> items; // the option's values split into items
};

// An option given several times adds up: its lists are joined in the order given.
Axis axisFrom(const Arguments& args, const std::string& option, const NumberFormat& format) {
    Axis axis{option, {}};
    const auto values = args.all(option);
    if (values.empty()) {
        axis.items.push_back("0"); // the fresh window's field
    }
    for (const auto& value : values) {
        for (auto& item : split(value, listSeparator(format))) {
            axis.items.push_back(std::move(item));
        }
    }
    return axis;
}

// Plain items count as 1 and ranges by their computed count, without building a text. This pass is
// also what throws for a malformed range.
double countOf(const Axis& axis, const NumberFormat& format) {
    double count = 0;
    for (const auto& item : axis.items) {
        const auto range = parseRange(axis.option, item, format);
        count += range ? range->count : 1;
    }
    return count;
}

// Call only once the count is known to be small.
std::vector<std::string> textsOf(const Axis& axis, const NumberFormat& format) {
    std::vector<std::string> texts;
    for (const auto& item : axis.items) {
        const auto range = parseRange(axis.option, item, format);
        if (!range) {
            // Passed on as typed, so a text that is no number reaches the table unchanged.
            texts.push_back(item);
            continue;
        }
        for (double i = 0; i < range->count; ++i) {
            // Computed from the index and not by repeated adding, so rounding errors do not pile
            // up along a long range.
            texts.push_back(FloatToStr(range->from + i * range->step, format));
        }
    }
    return texts;
}

std::size_t maxCellsFrom(const Arguments& args) {
    const auto text = args.one("max-cells");
    if (!text) {
        return kDefaultMaxCells;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Three refusals in one: not a number or too large, characters left over after the digits, and
    // zero.
    if (error != std::errc() || end != text->data() + text->size() || value == 0) {
        throw UsageError("--max-cells " + *text + ": not a whole number above zero");
    }
    return value;
}

} // namespace

std::vector<const SpeedColumn*> unitsFrom(const Arguments& args) {
    const auto given = args.all("unit");
    std::vector<const SpeedColumn*> units;
    if (given.empty()) {
        for (const auto& unit : kUnits) {
            units.push_back(&unit);
        }
        return units;
    }
    for (const auto& value : given) {
        // An empty name, as after a trailing comma in "kmh,", matches no unit and is refused.
        for (const auto& name : split(value, ',')) {
            const auto it = std::find_if(kUnits.begin(), kUnits.end(),
                                         [&](const SpeedColumn& u) { return name == u.option; });
            if (it == kUnits.end()) {
                throw UsageError("--unit " + name + ": not a unit (kmh, mph or kn)");
            }
            // Both sides point into kUnits, so equal addresses mean the same unit, and a repeated
            // name adds no second column.
            if (std::find(units.begin(), units.end(), &*it) == units.end()) {
                units.push_back(&*it);
            }
        }
    }
    return units;
}

Grid gridFrom(const Arguments& args, const NumberFormat& format) {
    // The positions matter: the return below hands axes 0 to 3 to gear ratios, slips, engine
    // speeds and pitches.
    const std::array<Axis, 4> axes = {axisFrom(args, "gear", format),
                                      axisFrom(args, "slip", format), axisFrom(args, "rpm", format),
                                      axisFrom(args, "pitch", format)};
    const std::size_t maxCells = maxCellsFrom(args);
    double count = 1;
    for (const auto& axis : axes) {
        // The axes multiply: 2 gears, 1 slip, 3 engine speeds and 4 pitches make 24 cells. No
        // factor is zero, since an axis has at least one item.
        count *= countOf(axis, format);
    }
    if (count > static_cast<double>(maxCells)) {
        throw UsageError("--max-cells " + std::to_string(maxCells) + ": the grid has " +
                         (count < 1e15 ? std::to_string(static_cast<long long>(count))
                                       : std::string("more than 10^15")) +
                         " cells; raise --max-cells to allow it");
    }
    // The texts are built here, after the limit has held, as textsOf requires.
    return Grid{textsOf(axes[0], format), textsOf(axes[1], format), textsOf(axes[2], format),
                textsOf(axes[3], format), args.has("cup")};
}

} // namespace velkaro
