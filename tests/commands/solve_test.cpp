// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/solve.h"
#include "commands/calculator.h"
#include "commands/solve.h"
#include "commands/solve_texts.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velkaro {
namespace {

// Checks solving the speed formula for any one of its inputs. The first table calls solve with
// numbers and compares the full result or the failure text. The second feeds a solved value back
// through Calculator::speed and expects the displayed speed to return. The third goes through
// solveOne, which takes texts, picks the field to solve for and reports a faulty field, a failure
// or a value with its warnings. The three build on each other, so an error in solve is likely to
// show in more than one of them.
const NumberFormat kPoint{'.'};

// A flat row form of SolveQuestion with a reason in front, so that the tables can use brace lists;
// questionOf turns it into the real type.
struct Question {
    const char* why;
    Unknown unknown;
    double pitch, gearRatio, engineRpm, slip, speed;
    SpeedUnit unit;
    bool cupped;
};

// Assigns by name, so the order of the members in SolveQuestion does not matter here. The reason
// is left behind.
SolveQuestion questionOf(const Question& q) {
    SolveQuestion question;
    question.unknown = q.unknown;
    question.pitch = q.pitch;
    question.gearRatio = q.gearRatio;
    question.engineRpm = q.engineRpm;
    question.slip = q.slip;
    question.speed = q.speed;
    question.unit = q.unit;
    question.cupped = q.cupped;
    return question;
}

// Expected texts from an exact rational model of the extended format.
struct Answer {
    Question question;
    const char* expected; // the value as FloatToStr shows it, or the failure text
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.question.why;
}

class Solve : public testing::TestWithParam<Answer> {};

TEST_P(Solve, GivesTheValueOrTheFailure) {
    const Answer& a = GetParam();
    const Solution solution = solve(questionOf(a.question));
    // The outcome picks the branch, not the row. A row that expects a failure but gets a value
    // still fails, because the number's text cannot equal the failure text.
    if (solution.failure != MathFailure::none) {
        // Wrapping the expected text in std::string makes this compare characters and not
        // pointers.
        EXPECT_EQ(mathFailureText(solution.failure), std::string(a.expected));
    } else {
        ASSERT_TRUE(solution.value);
        EXPECT_EQ(FloatToStr(*solution.value, kPoint), a.expected);
    }
}

constexpr auto kmh = SpeedUnit::kmh;
constexpr auto mph = SpeedUnit::mph;
constexpr auto kn = SpeedUnit::knots;

// Slip of 72 km/h: the theory is 2.54 * 21 * 60 * 2800 / 100000 = 89.6112, and (89.6112 - 72) *
// 100 / 89.6112 = 19.65. The cup adds 4.2 km/h, taken off before solving, so a speed of 2 leaves
// -2.2 and a slip above 100. Zeros stand for the defaults, here gear 2 and 1000 rpm: 14.48 *
// 100000 / (2.54 * 60 * 500) = 19.0026. At slip 100 the divisor is 0, which is a division by zero
// for a real speed but an invalid operation for speed 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Solve,
    testing::Values(
        Answer{{"slip of a measured 72 kmh", Unknown::slip, 21, 2, 5600, 0, 72, kmh, false},
               "19.6529005302909"},
        Answer{{"slip of the worked example", Unknown::slip, 21, 2, 5500, 0, 79.21, kmh, false},
               "9.99988637783914"},
        Answer{{"pitch", Unknown::pitch, 0, 2, 5500, 10, 79.21, kmh, false}, "21.0000265118375"},
        Answer{{"engine speed", Unknown::engineRpm, 21, 2, 0, 10, 79.21, kmh, false},
               "5500.0069435765"},
        Answer{{"gear ratio", Unknown::gearRatio, 21, 0, 5500, 10, 79.21, kmh, false},
               "1.99999747506628"},
        Answer{{"slip from mph with cup", Unknown::slip, 21, 2, 5500, 0, 51.84, mph, true},
               "9.99925009373828"},
        Answer{{"engine speed from knots", Unknown::engineRpm, 23, 2.07, 0, 25, 39.43, kn, false},
               "5749.94960629921"},
        Answer{{"zeros take the defaults", Unknown::pitch, 0, 0, 0, 0, 14.48, kmh, false},
               "19.002624671916"},
        Answer{{"cup bonus above the speed gives slip above 100", Unknown::slip, 21, 2, 5500, 0, 2,
                kmh, true},
               "102.499687539058"},
        Answer{{"slip 100 divides by zero", Unknown::pitch, 0, 2, 5500, 100, 79.21, kmh, false},
               "Floating point division by zero"},
        Answer{{"slip 100 and speed 0 is zero by zero", Unknown::pitch, 0, 2, 5500, 100, 0, kmh,
                false},
               "Invalid floating point operation"},
        Answer{{"speed 0 leaves no propeller speed to divide by", Unknown::gearRatio, 21, 0, 5500,
                10, 0, kmh, false},
               "Floating point division by zero"},
        Answer{{"mph beyond the double range in kmh", Unknown::engineRpm, 21, 2, 0, 10, 1e308, mph,
                false},
               "Floating point overflow"}),
    [](const testing::TestParamInfo<Answer>& info) {
        std::string name = info.param.question.why;
        for (char& ch : name) {
            // The cast matters because std::isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Realistic and edge settings with the speed the speed command shows for
// them (from the worked examples and hand computation); solving for each
// input and feeding the result back must show that speed again.
struct RoundTrip {
    const char* why;
    double pitch, gearRatio, engineRpm, slip;
    SpeedUnit unit;
    bool cupped;
    const char* speed; // as shown
};

void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.why;
}

class SolveRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Solves each row for four unknowns in turn. The given speed is already rounded, so the solved
// value is slightly off the setting: 79.21 yields slip 9.99988637783914 instead of 10, and the
// speed shown from it must still be 79.21.
TEST_P(SolveRoundTrip, FeedingTheResultBackShowsTheGivenSpeed) {
    const RoundTrip& r = GetParam();
    for (const Unknown unknown :
         {Unknown::pitch, Unknown::gearRatio, Unknown::engineRpm, Unknown::slip}) {
        // The 0 is a placeholder for the speed, which is filled in two lines below from the text.
        Question q{r.why, unknown, r.pitch, r.gearRatio, r.engineRpm, r.slip, 0, r.unit, r.cupped};
        SolveQuestion question = questionOf(q);
        question.speed = StrToFloat(r.speed, kPoint);
        const Solution solution = solve(question);
        // Stops before the value is dereferenced. The message gives the unknown's number, as one
        // row covers four solves.
        ASSERT_TRUE(solution.value)
            << static_cast<int>(unknown) << ": " << mathFailureText(solution.failure);
        // A value recovered from a realistic setting must not be flagged as implausible.
        EXPECT_FALSE(implausibility(unknown, *solution.value, kPoint));

        SpeedInputs inputs{FloatToStr(r.pitch, kPoint), FloatToStr(r.gearRatio, kPoint),
                           FloatToStr(r.engineRpm, kPoint), FloatToStr(r.slip, kPoint)};
        // The order must match the numeric values of Unknown, because the cast below picks the
        // text to overwrite. Reordering the enumerators without this table would replace the wrong
        // input.
        std::string* solved[] = {&inputs.pitch, &inputs.gearRatio, &inputs.engineRpm, &inputs.slip};
        *solved[static_cast<int>(unknown)] = FloatToStr(*solution.value, kPoint);
        // A new Calculator for each unknown, so that nothing can carry over from the solve before.
        Calculator calculator;
        // The callback turns any warning into a test failure. FAIL returns only from the lambda,
        // so the calculation and the checks after it still run.
        const auto result = calculator.speed(
            inputs, r.cupped, [](const std::string&) { FAIL(); }, kPoint);
        ASSERT_TRUE(result.outputs.speeds);
        const SpeedResults& shown = *result.outputs.speeds;
        // Only the text in the row's own unit is compared; the other two are ignored.
        const std::string& speed = r.unit == kmh   ? shown.kmh
                                   : r.unit == mph ? shown.mph
                                                   : shown.knots;
        EXPECT_EQ(speed, r.speed) << "solving " << static_cast<int>(unknown) << " gave "
                                  << FloatToStr(*solution.value, kPoint);
    }
}

// The tie row with cup is exact by hand: 2.54 * 23 * 60 * 5750 / 2.07 / 100000 * 0.75 = 73.025,
// plus 4.2 = 77.225, and the display must give 77.22, not 77.23. Near slip 100 the speed has just
// two significant digits, 0.88, which makes the recovered inputs least precise there.
INSTANTIATE_TEST_SUITE_P(
    Settings, SolveRoundTrip,
    testing::Values(RoundTrip{"worked example", 21, 2, 5500, 10, kmh, false, "79.21"},
                    RoundTrip{"worked example with cup", 21, 2, 5500, 10, kmh, true, "83.41"},
                    RoundTrip{"worked example in mph with cup", 21, 2, 5500, 10, mph, true,
                              "51.84"},
                    RoundTrip{"near a tie in knots", 23, 2.07, 5750, 25, kn, false, "39.43"},
                    RoundTrip{"near a tie with cup", 23, 2.07, 5750, 25, kmh, true, "77.22"},
                    RoundTrip{"odd gear ratio", 19, 2.33, 5800, 12, kmh, false, "63.43"},
                    RoundTrip{"slip near 100", 21, 2, 5500, 99, kmh, false, "0.88"},
                    RoundTrip{"slip 0", 21, 2, 5500, 0, kmh, false, "88.01"},
                    RoundTrip{"fast race boat", 28, 1.75, 9500, 8, kn, false, "115.08"},
                    RoundTrip{"slow trolling", 9, 2.42, 700, 40, kmh, false, "2.38"}),
    [](const testing::TestParamInfo<RoundTrip>& info) {
        std::string name = info.param.why;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// The use case both programs and the page call: four texts in, the unknown's
// text out, or the field that is no number, or the failure's kind.
struct SolveCase {
    const char* why;
    std::array<std::string, 5> texts; // pitch, gear, rpm, slip, speed
    SolveField unknown;
    SpeedUnit unit;
    std::optional<std::string> value;
    // At most one of value, failure and noNumber is set in a row; the defaults keep the other two
    // empty.
    std::optional<MathFailure> failure = std::nullopt;
    std::optional<SolveField> noNumber = std::nullopt;
    // Checked against inUse[1], the gear's place in the order of texts.
    std::string gearInUse = "2";
    std::size_t warnings = 0;
};

void PrintTo(const SolveCase& row, std::ostream* os) {
    *os << row.why;
}

class SolveOne : public testing::TestWithParam<SolveCase> {};

// Compares the kind of outcome first, then the texts in use, which are skipped when a field was
// refused.
TEST_P(SolveOne, GivesTheUnknownTheFieldOrTheFailure) {
    const SolveCase& row = GetParam();
    const SolveOutcome outcome = solveOne({row.texts, row.unknown, row.unit, false}, kPoint);
    EXPECT_EQ(outcome.noNumber, row.noNumber);
    EXPECT_EQ(outcome.failure, row.failure);
    EXPECT_EQ(outcome.value, row.value);
    EXPECT_EQ(outcome.warnings.size(), row.warnings);
    if (!row.noNumber) {
        EXPECT_EQ(outcome.inUse[1], row.gearInUse);
    }
    if (row.value) {
        ASSERT_TRUE(outcome.number);
        // The number must format to the very text shown. For a speed this means the rounded one:
        // 88.011 * 0.9 = 79.2099 is shown as 79.21, and number has to give 79.21 too.
        EXPECT_EQ(FloatToStr(*outcome.number, kPoint), *row.value);
    }
}

constexpr auto slipField = SolveField::slip;

// With both the speed and the pitch faulty, the speed is the one named; after it the fields are
// tried in order, so a faulty gear hides a faulty rpm. Solving for the speed follows the speed
// command's rule instead: pitch abc only warns, and gear 2.07 and 5500 rpm give way to the
// defaults 2 and 1000, hence 14.48. Gear ratio 0 counts as 2 and so repeats the first row's
// answer.
INSTANTIATE_TEST_SUITE_P(
    Fields, SolveOne,
    testing::Values(
        SolveCase{
            "slip from a speed", {"21", "2", "5600", "", "72"}, slipField, kmh, "19.6529005302909"},
        SolveCase{"speed is the speed command",
                  {"21", "2", "5500", "10", ""},
                  SolveField::speed,
                  kmh,
                  "79.21"},
        SolveCase{"speed in knots", {"21", "2", "5500", "10", ""}, SolveField::speed, kn, "42.77"},
        SolveCase{"gear ratio 0 is used as 2",
                  {"21", "0", "5600", "", "72"},
                  slipField,
                  kmh,
                  "19.6529005302909"},
        SolveCase{"slip 100 leaves no theory",
                  {"21", "2", "", "100", "72"},
                  SolveField::engineRpm,
                  kmh,
                  std::nullopt,
                  MathFailure::divisionByZero},
        SolveCase{"the speed is checked first",
                  {"x", "2", "5600", "", "y"},
                  slipField,
                  kmh,
                  std::nullopt,
                  std::nullopt,
                  SolveField::speed},
        SolveCase{"then the fields in order",
                  {"21", "x", "y", "", "72"},
                  slipField,
                  kmh,
                  std::nullopt,
                  std::nullopt,
                  SolveField::gearRatio},
        SolveCase{"the unknown's own text is not read",
                  {"21", "2", "5600", "junk", "72"},
                  slipField,
                  kmh,
                  "19.6529005302909"},
        SolveCase{"an unknown speed warns and takes the defaults",
                  {"abc", "2.07", "5500", "0", ""},
                  SolveField::speed,
                  kmh,
                  "14.48",
                  std::nullopt,
                  std::nullopt,
                  "2",
                  1}));

} // namespace
} // namespace velkaro
