// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/calculator.h"
#include "commands/runs.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velkaro {
namespace {

// Checks two ways of turning measured GPS speeds into slip. slipOfRuns takes a list of speeds and
// falls back to defaults with a warning for a faulty setup text, while measureRun takes one run
// there and back and refuses a faulty text by naming its field. Both are driven by tables of texts
// in and texts out, and they share the same boat and expected figures, so the two paths can be
// compared row by row.
const NumberFormat kPoint{'.'};
const NumberFormat kComma{','};

// Expected texts by hand: pitch 21 in at 5500 rpm and gear 2 makes a
// theoretical 2.54 * 21 * 60 * 2750 / 100000 = 88.011 km/h, and a GPS speed v
// a slip of (88.011 - v) * 100 / 88.011, shown to two decimals; pitch 19 at
// 1000 rpm (the defaults) makes 14.478 km/h.
struct RunsCase {
    const char* why;
    SpeedInputs fields;
    std::vector<std::string> gps;
    std::vector<RunSlip> runs;
    std::optional<RunSlip> mean;
    // The members from here on have defaults that describe a plain success, so a row spells them
    // out only up to the last one it changes.
    std::optional<MathFailure> failure = std::nullopt;
    // Zero-based index into gps, so 1 means the second speed.
    std::optional<std::size_t> noNumber = std::nullopt;
    std::size_t warnings = 0;
    // The texts the calculation really worked with, after defaults and reformatting; they can
    // differ from fields.
    SpeedInputs inUse = {"21", "2", "5500", "0"};
    // Points at a constant of namespace scope, which outlives the stored test parameters. A
    // pointer to a temporary would dangle by the time the test runs.
    const NumberFormat* format = &kPoint;
};

void PrintTo(const RunsCase& row, std::ostream* out) {
    *out << row.why;
}

const SpeedInputs kBoat = {"21", "2", "5500", "0"};

class SlipOfRuns : public testing::TestWithParam<RunsCase> {};

// Runs one row through slipOfRuns and compares the outcome part by part. The slip text in use is
// not compared, since the GPS speeds and not a given slip decide the result.
TEST_P(SlipOfRuns, GivesEachRunTheMeanAndTheFailure) {
    const RunsCase& row = GetParam();
    const RunsOutcome outcome = slipOfRuns(row.fields, false, row.gps, *row.format);
    EXPECT_EQ(outcome.noNumber, row.noNumber);
    EXPECT_EQ(outcome.failure, row.failure);
    EXPECT_EQ(outcome.warnings.size(), row.warnings);
    // When a speed is refused as no number nothing is computed, so such a row makes no claim about
    // the texts in use.
    if (!row.noNumber) {
        EXPECT_EQ(outcome.inUse.pitch, row.inUse.pitch);
        EXPECT_EQ(outcome.inUse.gearRatio, row.inUse.gearRatio);
        EXPECT_EQ(outcome.inUse.engineRpm, row.inUse.engineRpm);
    }
    // An ASSERT, because the loop below indexes both lists and must not start when their lengths
    // differ.
    ASSERT_EQ(outcome.runs.size(), row.runs.size());
    for (std::size_t i = 0; i < row.runs.size(); ++i) {
        EXPECT_EQ(outcome.runs[i].gps, row.runs[i].gps) << "run " << i + 1;
        EXPECT_EQ(outcome.runs[i].slip, row.runs[i].slip) << "run " << i + 1;
    }
    ASSERT_EQ(outcome.mean.has_value(), row.mean.has_value());
    if (row.mean) {
        EXPECT_EQ(outcome.mean->gps, row.mean->gps);
        EXPECT_EQ(outcome.mean->slip, row.mean->slip);
        // The numeric mean is compared with the number its text stands for. That works because the
        // means in the table, such as 40 or 37.5, are exact in their shown form; a mean like
        // 40.333... would need a tolerance.
        EXPECT_EQ(outcome.meanKmh, StrToFloat(row.mean->gps, *row.format));
    }
}

// The mean slip comes from the mean speed: (37.5 + 42.5) / 2 = 40 gives (88.011 - 40) * 100 /
// 88.011 = 54.55. Trailing zeros are dropped, so -6.80 shows as -6.8. A single speed that is no
// number only warns and counts as 0, hence slip 100, but among several it stops the calculation.
// With pitch abc the rpm falls back to 1000 although 5500 was given, because the texts after the
// faulty one are not used. A failure in a later run keeps the runs before it but gives no mean.
INSTANTIATE_TEST_SUITE_P(
    Runs, SlipOfRuns,
    testing::Values(RunsCase{"there and back cancel a current",
                             kBoat,
                             {"37.5", "42.5"},
                             {{"37.5", "57.39"}, {"42.5", "51.71"}},
                             RunSlip{"40", "54.55"}},
                    RunsCase{"one run is its own mean",
                             kBoat,
                             {"37.5"},
                             {{"37.5", "57.39"}},
                             RunSlip{"37.5", "57.39"}},
                    RunsCase{"three runs",
                             kBoat,
                             {"39", "40.25", "40.75"},
                             {{"39", "55.69"}, {"40.25", "54.27"}, {"40.75", "53.7"}},
                             RunSlip{"40", "54.55"}},
                    RunsCase{"faster than the theory is a slip below zero",
                             kBoat,
                             {"86", "94"},
                             {{"86", "2.28"}, {"94", "-6.8"}},
                             RunSlip{"90", "-2.26"}},
                    RunsCase{"decimal comma in and out",
                             {"21", "2", "5500", "0"},
                             {"37,5", "42,5"},
                             {{"37,5", "57,39"}, {"42,5", "51,71"}},
                             RunSlip{"40", "54,55"},
                             std::nullopt,
                             std::nullopt,
                             0,
                             {"21", "2", "5500", "0"},
                             &kComma},
                    RunsCase{"a mean needs numbers: nothing computed",
                             kBoat,
                             {"40", "fast"},
                             {},
                             std::nullopt,
                             std::nullopt,
                             1},
                    RunsCase{"one run that is no number is warned and leaves the fresh 0",
                             kBoat,
                             {"fast"},
                             {{"0", "100"}},
                             RunSlip{"0", "100"},
                             std::nullopt,
                             std::nullopt,
                             1},
                    RunsCase{"a pitch that is no number leaves the defaults from it on",
                             {"abc", "2", "5500", "0"},
                             {"30", "40"},
                             {{"30", "-107.21"}, {"40", "-176.28"}},
                             RunSlip{"35", "-141.75"},
                             std::nullopt,
                             std::nullopt,
                             1,
                             {"19", "2", "1000", "0"}},
                    RunsCase{"the speed command's overflow ends it before any run",
                             {"1e308", "2", "5500", "0"},
                             {"1", "2"},
                             {},
                             std::nullopt,
                             MathFailure::overflow,
                             std::nullopt,
                             0,
                             {"1E308", "2", "5500", "0"}},
                    RunsCase{"a run's own failure ends it there, no mean",
                             kBoat,
                             {"40", "1e306"},
                             {{"40", "54.55"}},
                             std::nullopt,
                             MathFailure::invalidOperation}));

// The planner's run under the one input rule: a faulty text is named and
// nothing is computed; otherwise its numbers are those of slipOfRuns.
TEST(MeasureRun, RefusesFaultyTextsAndOtherwiseShowsTheSlipOfRuns) {
    struct Row {
        const char* why;
        RunSetup setup;
        RunInputs run;
        // Set together with fault or not at all; the loop dereferences both once this one has a
        // value.
        std::optional<RunField> faulty;
        std::optional<FieldFault> fault;
        // Shown texts, where an empty one means not computed. A one-way run leaves just slipBack
        // empty and takes the way out as its mean.
        const char *mean, *slipOut, *slipBack, *slipMean;
        // Expected when the boat seems faster than the theory allows: a mean of 90 km/h against
        // 88.011 gives slip -2.26, which is still shown but marked.
        bool implausible;
    };
    const RunSetup boat{"21", "2", false};
    // The refused rows differ from slipOfRuns on purpose of the rule: gear ratio 0 is a fault here
    // and not a request for the default, and an rpm of abc is named instead of replaced with a
    // warning.
    for (const Row& row : {
             Row{"there and back",
                 boat,
                 {"5500", "37.5", "42.5"},
                 {},
                 {},
                 "40",
                 "57.39",
                 "51.71",
                 "54.55",
                 false},
             Row{"one way",
                 boat,
                 {"5500", "37.5", ""},
                 {},
                 {},
                 "37.5",
                 "57.39",
                 "",
                 "57.39",
                 false},
             Row{"above the theory: computed and marked",
                 boat,
                 {"5500", "86", "94"},
                 {},
                 {},
                 "90",
                 "2.28",
                 "-6.8",
                 "-2.26",
                 true},
             Row{"a GPS back that is no number",
                 boat,
                 {"5500", "40", "x"},
                 RunField::gpsBack,
                 FieldFault::noNumber,
                 "",
                 "",
                 "",
                 "",
                 false},
             Row{"gear ratio 0 is no default here",
                 {"21", "0", false},
                 {"5500", "40", ""},
                 RunField::gearRatio,
                 FieldFault::notAboveZero,
                 "",
                 "",
                 "",
                 "",
                 false},
             Row{"rpm that is no number",
                 boat,
                 {"abc", "40", ""},
                 RunField::engineRpm,
                 FieldFault::noNumber,
                 "",
                 "",
                 "",
                 "",
                 false},
         }) {
        const RunResults results = measureRun(row.setup, row.run, kPoint);
        // Must stop the test on a mismatch, since the lines below dereference the fault whenever
        // the row expects one.
        ASSERT_EQ(results.fault.has_value(), row.faulty.has_value()) << row.why;
        if (row.faulty) {
            EXPECT_EQ(results.fault->field, *row.faulty) << row.why;
            EXPECT_EQ(results.fault->fault, *row.fault) << row.why;
            EXPECT_FALSE(results.meanKmh) << row.why;
        }
        EXPECT_EQ(results.mean, row.mean) << row.why;
        EXPECT_EQ(results.slipOut, row.slipOut) << row.why;
        EXPECT_EQ(results.slipBack, row.slipBack) << row.why;
        EXPECT_EQ(results.slipMean, row.slipMean) << row.why;
        EXPECT_EQ(results.implausibleSlip, row.implausible) << row.why;
        // A refused text is reported through fault alone; failure stays empty in these rows, the
        // refused ones included.
        EXPECT_FALSE(results.failure) << row.why;
    }
}

} // namespace
} // namespace velkaro
