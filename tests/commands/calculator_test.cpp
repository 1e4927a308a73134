// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/calculator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <vector>

namespace velkaro {
namespace {

// Runs the speed and slip commands of a Calculator and checks the texts they return, the warnings
// they show and the way they fail. The calculator remembers values between commands: speed stores
// its converted inputs and the theoretical speed, and slip measures against that speed and stores
// the GPS speed. Where a result depends on such memory, a test runs several commands on one object
// in a fixed order; otherwise it starts with a new one. Warnings go through a callback into a log,
// so a test can count them and compare their text.
const NumberFormat kPoint{'.'};

// Records the warnings a command shows.
struct WarningLog {
    std::vector<std::string> texts;
    // The callback holds a pointer to this log, so the log must outlive the command that uses it.
    // One log can serve several commands and then adds up their warnings.
    Warn warn() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

// One run of the speed command: the texts typed in, the texts written back into the fields, and
// the speeds shown. All are text, since rounding and the decimal separator are part of what is
// checked.
struct SpeedCase {
    const char* why;
    SpeedInputs inputs;
    bool cupped;
    // Fields convert in the order pitch, gear ratio, rpm, slip, and the first failure ends it.
    // From 21, abc, 5500, 10 only the 21 is taken; the rest stay at 2, 1000 and 0, although 5500
    // and 10 are good numbers.
    SpeedInputs fields;
    // Rounded to two decimals with trailing zeros dropped: 88.011 * 0.9 = 79.2099 shows as 79.21,
    // and 16.002 as 16.
    SpeedResults speeds;
    char separator = '.';
    bool warns = false;                                 // the input warning, once
    std::optional<SpeedInputs> previous = std::nullopt; // a speed command run before, no cup
};

// GoogleTest finds this by argument-dependent lookup and prints the reason instead of the bytes of
// the struct.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.why;
}

// A row's reason as a test name.
template <class Case> std::string rowName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.why;
    for (char& ch : name) {
        // Parameterized test names may hold only letters, digits and underscores: "73.025 with
        // cup" becomes 73_025_with_cup. The cast is needed because isalnum is undefined for
        // negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

class SpeedCommand : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedCommand, ShowsValuesInUseAndSpeeds) {
    const SpeedCase& c = GetParam();
    Calculator calculator;
    if (c.previous) {
        WarningLog none;
        // Leaves its inputs in the calculator, to be used again when the next command cannot
        // convert a field.
        calculator.speed(*c.previous, false, none.warn(), kPoint);
        // If the earlier command had warned, not all of its values would be stored and the
        // expected result would mean nothing.
        ASSERT_TRUE(none.texts.empty());
    }
    // A log of its own, so that only warnings of the command under test count.
    WarningLog log;
    const auto result = calculator.speed(c.inputs, c.cupped, log.warn(), NumberFormat{c.separator});
    // Comparing the whole list checks the text and also that the warning comes exactly once.
    EXPECT_EQ(log.texts,
              c.warns ? std::vector<std::string>{kSpeedWarning} : std::vector<std::string>{});
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.outputs.fieldsInUse.pitch, c.fields.pitch);
    EXPECT_EQ(result.outputs.fieldsInUse.gearRatio, c.fields.gearRatio);
    EXPECT_EQ(result.outputs.fieldsInUse.engineRpm, c.fields.engineRpm);
    EXPECT_EQ(result.outputs.fieldsInUse.slip, c.fields.slip);
    // Speeds are absent after a failure, so this must hold before they are read.
    ASSERT_TRUE(result.outputs.speeds);
    EXPECT_EQ(result.outputs.speeds->kmh, c.speeds.kmh);
    EXPECT_EQ(result.outputs.speeds->mph, c.speeds.mph);
    EXPECT_EQ(result.outputs.speeds->knots, c.speeds.knots);
}

// Zeros in pitch, gear ratio and rpm give way to 19, 2 and 1000: 2.54 * 19 * 60 * 500 / 100000 =
// 14.478. The cup adds 4.2 km/h after the slip is taken off, hence 18.68. A slip of 120 leaves -20
// % of 88.011, so -17.6. In the last row the pitch of 22 is new while rpm 5500 and slip 10 come
// from the earlier command: 92.202 * 0.9 = 82.98.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, SpeedCommand,
                         testing::Values(SpeedCase{"zeros take the defaults",
                                                   {"0", "0", "0", "0"},
                                                   false,
                                                   {"19", "2", "1000", "0"},
                                                   {"14.48", "9", "7.82"}},
                                         SpeedCase{"defaults with cup",
                                                   {"0", "0", "0", "0"},
                                                   true,
                                                   {"19", "2", "1000", "0"},
                                                   {"18.68", "11.61", "10.09"}},
                                         SpeedCase{"negative zero takes the defaults",
                                                   {"-0", "-0", "-0", "0"},
                                                   false,
                                                   {"19", "2", "1000", "0"},
                                                   {"14.48", "9", "7.82"}},
                                         SpeedCase{"typical run",
                                                   {"21", "2", "5500", "10"},
                                                   false,
                                                   {"21", "2", "5500", "10"},
                                                   {"79.21", "49.23", "42.77"}},
                                         SpeedCase{"typical run with cup",
                                                   {"21", "2", "5500", "10"},
                                                   true,
                                                   {"21", "2", "5500", "10"},
                                                   {"83.41", "51.84", "45.04"}},
                                         SpeedCase{"no slip",
                                                   {"21", "2", "5500", "0"},
                                                   false,
                                                   {"21", "2", "5500", "0"},
                                                   {"88.01", "54.7", "47.52"}},
                                         SpeedCase{"73.025 is held below the tie",
                                                   {"23", "2.07", "5750", "25"},
                                                   false,
                                                   {"23", "2.07", "5750", "25"},
                                                   {"73.02", "45.38", "39.43"}},
                                         SpeedCase{"73.025 with cup",
                                                   {"23", "2.07", "5750", "25"},
                                                   true,
                                                   {"23", "2.07", "5750", "25"},
                                                   {"77.22", "47.99", "41.7"}},
                                         SpeedCase{"odd gear ratio",
                                                   {"19", "2.33", "5800", "12"},
                                                   false,
                                                   {"19", "2.33", "5800", "12"},
                                                   {"63.43", "39.42", "34.25"}},
                                         SpeedCase{"slip 100 stops the boat",
                                                   {"21", "2", "5500", "100"},
                                                   false,
                                                   {"21", "2", "5500", "100"},
                                                   {"0", "0", "0"}},
                                         SpeedCase{"slip above 100 goes backwards",
                                                   {"21", "2", "5500", "120"},
                                                   false,
                                                   {"21", "2", "5500", "120"},
                                                   {"-17.6", "-10.94", "-9.5"}},
                                         SpeedCase{"negative rpm passes",
                                                   {"21", "2", "-5500", "10"},
                                                   false,
                                                   {"21", "2", "-5500", "10"},
                                                   {"-79.21", "-49.23", "-42.77"}},
                                         SpeedCase{"blanks around numbers",
                                                   {" 21 ", "+2", "5.5e3", "1e1"},
                                                   false,
                                                   {"21", "2", "5500", "10"},
                                                   {"79.21", "49.23", "42.77"}},
                                         SpeedCase{"comma locale writes commas",
                                                   {"23", "2,07", "5750", "25"},
                                                   false,
                                                   {"23", "2,07", "5750", "25"},
                                                   {"73,02", "45,38", "39,43"},
                                                   ','},
                                         SpeedCase{"letters warn once and stop converting",
                                                   {"21", "abc", "5500", "10"},
                                                   false,
                                                   {"21", "2", "1000", "0"},
                                                   {"16", "9.94", "8.64"},
                                                   '.',
                                                   true},
                                         SpeedCase{"letters keep the earlier values",
                                                   {"22", "2", "letters", "15"},
                                                   false,
                                                   {"22", "2", "5500", "10"},
                                                   {"82.98", "51.57", "44.81"},
                                                   '.',
                                                   true,
                                                   SpeedInputs{"21", "2", "5500", "10"}}),
                         rowName<SpeedCase>);

TEST(SpeedCommand, EmptyFieldAndOutOfRangeNumberWarn) {
    // The text goes into the slip, the last field to convert, so the three before it are already
    // taken. 1e309 is beyond the largest double, about 1.8e308, and 1,5 has a comma where the
    // format wants a point.
    for (const char* text : {"", "1e309", "1,5"}) {
        // New for each text, so no slip from an earlier round can stand in for the 0 expected
        // below.
        Calculator calculator;
        WarningLog log;
        const auto result = calculator.speed({"21", "2", "5500", text}, false, log.warn(), kPoint);
        EXPECT_EQ(log.texts.size(), 1u) << text;
        EXPECT_EQ(result.outputs.fieldsInUse.slip, "0") << text;
    }
}

TEST(SpeedCommand, OverflowKeepsFieldsWrittenAndResultsAbsent) {
    Calculator calculator;
    WarningLog log;
    // 1e308 is still a valid double and converts without a warning; multiplying it by 2.54 goes
    // past the range.
    const auto result = calculator.speed({"1e308", "2", "5500", "10"}, false, log.warn(), kPoint);
    EXPECT_EQ(result.failure, MathFailure::overflow);
    // The fields are written before the calculation starts, so they show the values in use even
    // when it fails.
    EXPECT_EQ(result.outputs.fieldsInUse.pitch, "1E308");
    EXPECT_FALSE(result.outputs.speeds);
    // No theoretical speed was stored: the slip command still has none.
    EXPECT_EQ(calculator.slip("40", log.warn(), kPoint).failure, MathFailure::divisionByZero);
}

TEST(SpeedCommand, RoundingOutOfRangeIsInvalidAndKeepsUnroundedSpeed) {
    Calculator calculator;
    WarningLog log;
    // The product, 1.524E297, fits a double, so nothing overflows. It is the rounding to two
    // decimals that cannot handle a number of this size.
    const auto result = calculator.speed({"1e200", "1", "1e100", "0"}, false, log.warn(), kPoint);
    EXPECT_EQ(result.failure, MathFailure::invalidOperation);
    EXPECT_FALSE(result.outputs.speeds);
    // The steps before the rounding stored their values (the unrounded real
    // speed itself: see ComputeSpeed in the core's tests): a slip of the
    // theoretical 1.524E297 km/h at 0 km/h is 100 %.
    EXPECT_EQ(calculator.slip("0", log.warn(), kPoint).outputs.computedSlip, "100");
}

// speedInputs and cupped set the theoretical speed through a speed command, and gps is then typed
// for the slip. gpsShown is the rounded text written back.
struct SlipCase {
    const char* why;
    SpeedInputs speedInputs;
    bool cupped;
    std::string gps;
    std::string gpsShown, slipShown;
};

void PrintTo(const SlipCase& c, std::ostream* os) {
    *os << c.why;
}

class SlipCommand : public testing::TestWithParam<SlipCase> {};

TEST_P(SlipCommand, ShowsRealSlip) {
    const SlipCase& c = GetParam();
    Calculator calculator;
    WarningLog log;
    // Must come first, since it stores the theoretical speed that the slip is measured against.
    calculator.speed(c.speedInputs, c.cupped, log.warn(), kPoint);
    const auto result = calculator.slip(c.gps, log.warn(), kPoint);
    // The log was passed to both commands, so this covers the speed inputs as well.
    EXPECT_TRUE(log.texts.empty());
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.outputs.gpsSpeed, c.gpsShown);
    EXPECT_EQ(result.outputs.computedSlip, c.slipShown);
}

// The theoretical speed is 88.011 for all rows but the one with a cup, where it is 92.211; the
// slip typed for the speed command plays no part. 12.125 and 12.375 are exact in binary and
// therefore real ties, going to 12.12 and 12.38. 12.135 and 12.345 are not exact and round by the
// side on which the stored double lies. 40.005 gives 54.55, although the 40.01 shown would give
// 54.54.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SlipCommand,
    testing::Values(
        SlipCase{"slower than theory", {"21", "2", "5500", "10"}, false, "40", "40", "54.55"},
        SlipCase{
            "cup raises theoretical speed", {"21", "2", "5500", "10"}, true, "40", "40", "56.62"},
        SlipCase{"faster than theory", {"21", "2", "5500", "10"}, false, "90", "90", "-2.26"},
        SlipCase{"after slip 0", {"21", "2", "5500", "0"}, false, "79.2", "79.2", "10.01"},
        SlipCase{"tie goes to even", {"21", "2", "5500", "0"}, false, "12.125", "12.12", "86.22"},
        SlipCase{"tie up to even", {"21", "2", "5500", "0"}, false, "12.375", "12.38", "85.94"},
        SlipCase{
            "12.135 is held below", {"21", "2", "5500", "0"}, false, "12.135", "12.13", "86.21"},
        SlipCase{
            "12.345 is held above", {"21", "2", "5500", "0"}, false, "12.345", "12.35", "85.97"},
        SlipCase{"slip from unrounded gps",
                 {"21", "2", "5500", "10"},
                 false,
                 "40.005",
                 "40.01",
                 "54.55"}),
    rowName<SlipCase>);

TEST(SlipCommand, FailedConversionUsesStoredRoundedGpsSpeed) {
    Calculator calculator;
    WarningLog log;
    calculator.speed({"21", "2", "5500", "10"}, false, log.warn(), kPoint);
    // Computes with 40.005 as typed but keeps the rounded 40.01 for later commands.
    calculator.slip("40.005", log.warn(), kPoint);
    const auto result = calculator.slip("letters", log.warn(), kPoint);
    // One entry after three commands: only the letters warned.
    EXPECT_EQ(log.texts, std::vector<std::string>{kSlipWarning});
    EXPECT_EQ(result.outputs.gpsSpeed, "40.01");
    // (88.011 - 40.01) * 100 / 88.011 = 54.54, against 54.55 for 40.005. The difference shows that
    // the rounded speed was stored.
    EXPECT_EQ(result.outputs.computedSlip, "54.54");
}

TEST(SlipCommand, LettersWithNoGpsSpeedStoredGiveFullSlip) {
    Calculator calculator;
    WarningLog log;
    calculator.speed({"21", "2", "5500", "10"}, false, log.warn(), kPoint);
    // The stored GPS speed is still 0, so the slip is 88.011 * 100 / 88.011 = 100.
    const auto result = calculator.slip("x", log.warn(), kPoint);
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(result.outputs.gpsSpeed, "0");
    EXPECT_EQ(result.outputs.computedSlip, "100");
}

TEST(SlipCommand, BeforeAnySpeedCommandFails) {
    struct Row {
        const char* gps;
        MathFailure failure;
        std::size_t warnings;
    };
    // With no theoretical speed the divisor is 0. A GPS speed of 40 over 0 is a division by zero,
    // while 0 / 0 is invalid; letters fall back on the stored 0 and end up in the second case,
    // after a warning.
    for (const Row& row :
         {Row{"0", MathFailure::invalidOperation, 0}, Row{"40", MathFailure::divisionByZero, 0},
          Row{"letters", MathFailure::invalidOperation, 1}}) {
        // New for each row: a GPS speed of 40 kept from one row would change the failure of the
        // row with letters.
        Calculator calculator;
        WarningLog log;
        const auto result = calculator.slip(row.gps, log.warn(), kPoint);
        EXPECT_EQ(result.failure, row.failure) << row.gps;
        EXPECT_EQ(log.texts.size(), row.warnings) << row.gps;
        // A failed slip command returns neither text, not even the GPS speed it converted.
        EXPECT_FALSE(result.outputs.gpsSpeed);
        EXPECT_FALSE(result.outputs.computedSlip);
    }
    Calculator calculator;
    WarningLog log;
    calculator.slip("40", log.warn(), kPoint);
    // The failed command kept the GPS speed: letters after a speed command
    // reuse it, as in the worked example "slower than theory".
    calculator.speed({"21", "2", "5500", "10"}, false, log.warn(), kPoint);
    // The letters do not convert, so the 40 from the failed command is measured against the 88.011
    // that the speed command has stored since.
    const auto result = calculator.slip("letters", log.warn(), kPoint);
    EXPECT_EQ(result.outputs.gpsSpeed, "40");
    EXPECT_EQ(result.outputs.computedSlip, "54.55");
}

} // namespace
} // namespace velkaro
