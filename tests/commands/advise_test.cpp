// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/advise.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

// Puts questions to advise() and compares the slip, the candidate pitches, the recommendation and
// the warning with values computed by hand. Numbers are compared as the text FloatToStr makes of
// them, so a row states what is displayed and not a binary fraction. A question lists pitch, gear
// ratio, engine rpm, GPS speed, the lower and upper end of the rpm band, and whether the propeller
// is cupped. Separate tests cover the speed forecast, ties, and questions that have no answer.
std::string shown(double value) {
    return FloatToStr(value, NumberFormat{'.'});
}

// inBand follows the proportional rpm alone: with a cup, 24 in gives 4900 by proportion and 5000
// by the rule of thumb, and counts as outside a band that starts at 5000.
struct Expected {
    int pitch;
    const char *rpmProportional, *rpmRuleOfThumb;
    bool inBand;
};

// Hand computation: slip = (theoretical - gps) * 100 / theoretical with
// theoretical = 2.54 * pitch * 60 * (rpm / gear) / 100000 (+ 4.2 with a cup);
// proportional rpm = rpm * pitch / candidate; rule of thumb = rpm - 250 (200
// with a cup) per inch more. Two decimals, ties to even.
TEST(Advise, CandidatesAroundTheMeasuredPitch) {
    const struct {
        const char* why;
        AdviseQuestion question;
        // For 21 in at 5600 rpm the theoretical speed is 89.6112 km/h, so 72 km/h measured is a
        // slip of 17.6112 * 100 / 89.6112 = 19.65 %. The cup raises the theoretical speed to
        // 93.8112 and the slip to 23.25 %.
        const char* slip;
        // In ascending pitch: the whole inches above zero that lie within 4 of the measured pitch.
        // 19.5 gives 16 to 23, and 3 gives 1 to 7.
        std::vector<Expected> candidates;
        // The pick is the candidate in the band's upper half that comes nearest its three-quarter
        // point. For 5000 to 6000 that point is 5750: 20 in at 5880 is 130 off, 21 in at 5600 is
        // 150 off. Zero can mean none because candidates are above zero.
        int recommended; // 0: none
        // Depends on the measured rpm and not on the candidates: 6400 is above a band ending at
        // 6000, 4600 below one starting at 5000. An rpm exactly on either end gives no warning.
        RevWarning warning;
    } rows[] = {
        {"inside the band: 20 in is nearer 5750 than 21 in",
         {21, 2, 5600, 72, 5000, 6000, false},
         "19.65",
         {{17, "6917.65", "6600", false},
          {18, "6533.33", "6350", false},
          {19, "6189.47", "6100", false},
          {20, "5880", "5850", true},
          {21, "5600", "5600", true},
          {22, "5345.45", "5350", true},
          {23, "5113.04", "5100", true},
          {24, "4900", "4850", false},
          {25, "4704", "4600", false}},
         20,
         RevWarning::none},
        {"above the band: over-revving, a larger pitch",
         {19, 2, 6400, 70, 5000, 6000, false},
         "24.45",
         {{15, "8106.67", "7400", false},
          {16, "7600", "7150", false},
          {17, "7152.94", "6900", false},
          {18, "6755.56", "6650", false},
          {19, "6400", "6400", false},
          {20, "6080", "6150", false},
          {21, "5790.48", "5900", true},
          {22, "5527.27", "5650", true},
          {23, "5286.96", "5400", true}},
         21,
         RevWarning::overRevving},
        {"below the band: lugging, a smaller pitch",
         {23, 2, 4600, 60, 5000, 6000, false},
         "25.58",
         {{19, "5568.42", "5600", true},
          {20, "5290", "5350", true},
          {21, "5038.1", "5100", true},
          {22, "4809.09", "4850", false},
          {23, "4600", "4600", false},
          {24, "4408.33", "4350", false},
          {25, "4232", "4100", false},
          {26, "4069.23", "3850", false},
          {27, "3918.52", "3600", false}},
         19,
         RevWarning::lugging},
        {"cup: 200 rpm per inch, bonus in the slip",
         {21, 2, 5600, 72, 5000, 6000, true},
         "23.25",
         {{17, "6917.65", "6400", false},
          {18, "6533.33", "6200", false},
          {19, "6189.47", "6000", false},
          {20, "5880", "5800", true},
          {21, "5600", "5600", true},
          {22, "5345.45", "5400", true},
          {23, "5113.04", "5200", true},
          {24, "4900", "5000", false},
          {25, "4704", "4800", false}},
         20,
         RevWarning::none},
        {"in the band's lower half only: nothing recommended",
         {21, 2, 5600, 72, 5300, 5500, false},
         "19.65",
         {{17, "6917.65", "6600", false},
          {18, "6533.33", "6350", false},
          {19, "6189.47", "6100", false},
          {20, "5880", "5850", false},
          {21, "5600", "5600", false},
          {22, "5345.45", "5350", true},
          {23, "5113.04", "5100", false},
          {24, "4900", "4850", false},
          {25, "4704", "4600", false}},
         0,
         RevWarning::overRevving},
        {"the band's upper end is inside and in its upper half",
         {3, 2, 5000, 10, 4000, 5000, false},
         "12.51",
         {{1, "15000", "5500", false},
          {2, "7500", "5250", false},
          {3, "5000", "5000", true},
          {4, "3750", "4750", false},
          {5, "3000", "4500", false},
          {6, "2500", "4250", false},
          {7, "2142.86", "4000", false}},
         3,
         RevWarning::none},
        {"half inch: whole inches within 4 on either side",
         {19.5, 2, 5600, 70, 5000, 6000, false},
         "15.88",
         {{16, "6825", "6475", false},
          {17, "6423.53", "6225", false},
          {18, "6066.67", "5975", false},
          {19, "5747.37", "5725", true},
          {20, "5460", "5475", true},
          {21, "5200", "5225", true},
          {22, "4963.64", "4975", false},
          {23, "4747.83", "4725", false}},
         19,
         RevWarning::none},
        {"a pitch of 1: no candidate at or below zero; the band's lower end is inside",
         {1, 2, 5000, 3, 5000, 6000, false},
         "21.26",
         {{1, "5000", "5000", true},
          {2, "2500", "4750", false},
          {3, "1666.67", "4500", false},
          {4, "1250", "4250", false},
          {5, "1000", "4000", false}},
         0,
         RevWarning::none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const Advice advice = advise(row.question);
        // With a problem there are no candidates to compare, so the test stops here.
        ASSERT_EQ(advice.problem, AdviseProblem::none);
        EXPECT_EQ(shown(advice.slipPercent), row.slip);
        // The loop indexes both lists with the same i, so their sizes must agree first.
        ASSERT_EQ(advice.candidates.size(), row.candidates.size());
        int recommended = 0;
        for (std::size_t i = 0; i < row.candidates.size(); ++i) {
            const PitchCandidate& got = advice.candidates[i];
            const Expected& want = row.candidates[i];
            EXPECT_EQ(got.pitchInches, want.pitch);
            EXPECT_EQ(shown(got.rpmProportional), want.rpmProportional) << want.pitch;
            EXPECT_EQ(shown(got.rpmRuleOfThumb), want.rpmRuleOfThumb) << want.pitch;
            EXPECT_EQ(got.inBand, want.inBand) << want.pitch;
            if (got.recommended) {
                // Still 0 unless an earlier candidate was flagged, so this catches two flags in
                // one answer.
                EXPECT_EQ(recommended, 0) << "a second recommendation at " << want.pitch;
                recommended = got.pitchInches;
            }
        }
        EXPECT_EQ(recommended, row.recommended);
        // The recommendation is given twice, as a flag on the candidate and as an index in the
        // answer; both must agree on whether there is one.
        EXPECT_EQ(advice.recommended.has_value(), row.recommended != 0);
        EXPECT_EQ(advice.warning, row.warning);
    }
}

// The proportional rule keeps pitch times rpm, so the theoretical speed stays
// and with it the real one; the cup bonus comes after the slip. 20 in at 5880
// rpm: 3048 * 2940 / 100000 = 89.6112, less 19.65 % -> 72.0026 -> 72.00; with
// the cup the slip is 23.25 % of 93.8112: 89.6112 * 0.7675 + 4.2 -> 72.98.
TEST(Advise, SpeedAtTheProportionalRpmWithTheMeasuredSlip) {
    const struct {
        bool cupped;
        // The smallest candidate is 17 in at 6917.65 rpm. 17 * 6917.65 and 20 * 5880 both come to
        // 117600, so the two speeds must be equal.
        const char *atRecommended, *atSmallest;
    } rows[] = {{false, "72", "72"}, {true, "72.98", "72.98"}};
    for (const auto& row : rows) {
        const Advice advice = advise({21, 2, 5600, 72, 5000, 6000, row.cupped});
        ASSERT_EQ(advice.problem, AdviseProblem::none);
        // recommended is an index into candidates, not a pitch.
        EXPECT_EQ(shown(advice.candidates[*advice.recommended].speedKmh), row.atRecommended);
        EXPECT_EQ(shown(advice.candidates.front().speedKmh), row.atSmallest);
    }
}

// 4 in at 6000 rpm, band 4000:8000: middle 6000, three-quarter point 7000.
// 3 in gives 8000 rpm and 4 in 6000 (the middle counts as the upper half),
// both 1000 off: the higher rpm wins.
TEST(Advise, TieGoesToTheHigherRpm) {
    // The tie exists only because both limits are inclusive: 8000 is the band's upper end and 6000
    // its middle. 5 in gives 4800, in the lower half, and is no rival.
    const Advice advice = advise({4, 2, 6000, 30, 4000, 8000, false});
    ASSERT_EQ(advice.problem, AdviseProblem::none);
    ASSERT_TRUE(advice.recommended);
    EXPECT_EQ(advice.candidates[*advice.recommended].pitchInches, 3);
}

TEST(Advise, FailureKinds) {
    // Pitch 0 and engine speed 0 make the theoretical speed zero, and gear ratio 0 fails already
    // in rpm / gear. The measured 72 km/h keeps the slip's numerator away from zero, so the
    // failure is a division by zero and not the invalid 0 / 0.
    const struct {
        const char* why;
        AdviseQuestion question;
        AdviseProblem problem;
        // Says more only about an arithmetic problem; with a band that does not ascend, no
        // calculation failed and it stays none.
        MathFailure failure;
    } rows[] = {
        {"pitch 0: no theoretical speed to measure the slip against",
         {0, 2, 5600, 72, 5000, 6000, false},
         AdviseProblem::arithmetic,
         MathFailure::divisionByZero},
        {"gear ratio 0",
         {21, 0, 5600, 72, 5000, 6000, false},
         AdviseProblem::arithmetic,
         MathFailure::divisionByZero},
        {"engine speed 0",
         {21, 2, 0, 72, 5000, 6000, false},
         AdviseProblem::arithmetic,
         MathFailure::divisionByZero},
        {"an rpm beyond rounding",
         {21, 2, 1e300, 72, 5000, 6000, false},
         AdviseProblem::arithmetic,
         MathFailure::invalidOperation},
        {"band backwards",
         {21, 2, 5600, 72, 6000, 5000, false},
         AdviseProblem::bandNotAscending,
         MathFailure::none},
        {"band of one rpm",
         {21, 2, 5600, 72, 5500, 5500, false},
         AdviseProblem::bandNotAscending,
         MathFailure::none},
        {"band from zero",
         {21, 2, 5600, 72, 0, 6000, false},
         AdviseProblem::bandNotAscending,
         MathFailure::none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const Advice advice = advise(row.question);
        EXPECT_EQ(advice.problem, row.problem);
        EXPECT_EQ(advice.failure, row.failure);
        // Whatever the problem, the answer holds no partial list and no recommendation.
        EXPECT_TRUE(advice.candidates.empty());
        EXPECT_FALSE(advice.recommended);
    }
}

// From -5 the range runs from -9 to -1 and holds nothing above zero. The theoretical speed is
// negative but not zero, so the slip can be computed and an empty list is a valid answer, not a
// problem.
TEST(Advise, NegativePitchHasNoCandidates) {
    const Advice advice = advise({-5, 2, 5600, 72, 5000, 6000, false});
    EXPECT_EQ(advice.problem, AdviseProblem::none);
    EXPECT_TRUE(advice.candidates.empty());
    EXPECT_FALSE(advice.recommended);
}

} // namespace
} // namespace velkaro
