// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

#include <optional>
#include <vector>

namespace velkaro {

// A full-throttle measurement and the engine's rated full-throttle band.
struct AdviseQuestion {
    double pitchInches = 0;
    double gearRatio = 0; // engine turns per propeller turn
    double engineRpm = 0; // measured at full throttle
    double gpsKmh = 0;    // measured at the same time
    double bandFromRpm = 0;
    double bandToRpm = 0;
    bool cupped = false; // the propeller measured and the candidates have a cup
};

// A whole-inch pitch of the same propeller and what it is expected to give.
struct PitchCandidate {
    int pitchInches = 0;
    double rpmProportional = 0; // rpm * pitch now / pitch new, two decimals
    double rpmRuleOfThumb = 0;  // about 250 rpm per inch (200 cupped), two decimals
    bool inBand = false;        // the proportional rpm, both ends included
    double speedKmh = 0;        // the speed command at the proportional rpm, measured slip
    bool recommended = false;
};

// How the measured engine speed stands against the band.
enum class RevWarning {
    none,
    overRevving, // above the band: a larger pitch
    lugging,     // below the band: a smaller pitch; the engine suffers most from this
};

enum class AdviseProblem {
    none,
    bandNotAscending, // the band needs 0 < from < to
    arithmetic,       // a step failed: see `failure`
};

struct Advice {
    AdviseProblem problem = AdviseProblem::none;
    MathFailure failure = MathFailure::none;
    double slipPercent = 0; // the measured slip, two decimals, as the slip command shows it
    std::vector<PitchCandidate> candidates; // ascending pitch
    std::optional<std::size_t> recommended; // index into candidates
    RevWarning warning = RevWarning::none;
};

// "Which pitch brings the engine into its band?" The measured slip is what
// the slip command gives for the measurement; then, for each whole-inch pitch
// above zero from 4 inches below to 4 above the measured one, the expected
// full-throttle rpm by both rules (calc/pitch_change.h), whether the
// proportional one lies in the band, and the speed command's real speed at
// that rpm with the measured slip. Recommended is the candidate whose
// proportional rpm lies in the band's upper half and nearest its
// three-quarter point; between two equally near, the higher rpm, since an
// engine that cannot reach its band suffers more than one slightly above it.
// None when no candidate lies in the upper half.
//   pitch 21, gear 2, 5600 rpm, 72 km/h, band 5000:6000
//     -> slip 19.65, 17 to 25 in, 20 in recommended (5880 rpm, 74.92 km/h)
//   pitch 0 -> AdviseProblem::arithmetic, MathFailure::divisionByZero (slip)
Advice advise(const AdviseQuestion& question);

} // namespace velkaro
