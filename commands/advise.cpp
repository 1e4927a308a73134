// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/advise.h"

#include "calc/pitch_change.h"
#include "calc/speed_core.h"

#include <algorithm>
#include <cmath>

namespace velkaro {

namespace {

// The farthest a candidate may lie from the measured pitch, upwards or downwards.
constexpr int kReachInches = 4;
// Beyond this no whole-inch candidate is sought: the pitch is no propeller's.
constexpr double kLargestPitchInches = 1e6;

// Drops the candidates and the recommendation, so a failure midway leaves no partial list. A slip
// already stored in the advice is kept.
Advice failed(Advice advice, MathFailure failure) {
    advice.problem = AdviseProblem::arithmetic;
    advice.failure = failure;
    advice.candidates.clear();
    advice.recommended.reset();
    return advice;
}

// Both rules for one whole-inch pitch and the speed at the proportional rpm;
// nothing when the pitch lies beyond the reach.
MathFailure computeCandidate(const AdviseQuestion& q, int pitch, double slipPercent,
                             std::optional<PitchCandidate>& candidate) {
    PitchChangeSteps change;
    // A pitch beyond the reach returns MathFailure::none with the candidate still empty, which the
    // caller takes as a skip, not as a failure.
    if (const MathFailure f =
            computePitchChange(q.engineRpm, q.pitchInches, pitch, q.cupped, change);
        f != MathFailure::none || std::fabs(change.pitchChange) > kReachInches) {
        return f;
    }
    SpeedSteps speed;
    // The speed is worked out at the engine speed expected with the new pitch, not at the measured
    // one.
    const SpeedSetup setup{double(pitch), q.gearRatio, change.rpmProportional, slipPercent,
                           q.cupped};
    if (const MathFailure f = computeSpeed(setup, speed); f != MathFailure::none) {
        return f;
    }
    candidate = PitchCandidate{pitch,
                               change.rpmProportional,
                               change.rpmRuleOfThumb,
                               change.rpmProportional >= q.bandFromRpm &&
                                   change.rpmProportional <= q.bandToRpm,
                               speed.realKmh,
                               false};
    return MathFailure::none;
}

} // namespace

Advice advise(const AdviseQuestion& q) {
    Advice advice;
    // The negated form also refuses a NaN at either end.
    if (!(q.bandFromRpm > 0 && q.bandFromRpm < q.bandToRpm)) {
        advice.problem = AdviseProblem::bandNotAscending;
        return advice;
    }

    // The slip command on the measurement: the speed command's theoretical
    // speed with no slip, cup bonus included, against the GPS speed.
    SpeedSteps measured;
    if (const MathFailure f =
            computeSpeed({q.pitchInches, q.gearRatio, q.engineRpm, 0, q.cupped}, measured);
        f != MathFailure::none) {
        return failed(advice, f);
    }
    SlipSteps slip;
    slip.gpsKmh = q.gpsKmh;
    if (const MathFailure f = computeSlip(measured.theoreticalKmh, slip); f != MathFailure::none) {
        return failed(advice, f);
    }
    // Stored before the band and the candidates are worked out, so a later failure still reports
    // the slip.
    advice.slipPercent = slip.slipPercent;

    RpmBandPoints band;
    if (const MathFailure f = computeBandPoints(q.bandFromRpm, q.bandToRpm, band);
        f != MathFailure::none) {
        return failed(advice, f);
    }

    // Keeps the casts to int defined: a NaN, an infinity or a huge pitch gives no candidates, but
    // the slip and the warning are still returned.
    if (std::isfinite(q.pitchInches) && std::fabs(q.pitchInches) <= kLargestPitchInches) {
        // Rounding outwards covers fractional pitches. For 21.5 the loop runs from 17 to 26, and
        // computeCandidate then drops both ends, which lie 4.5 inches away.
        const int lowest = static_cast<int>(std::floor(q.pitchInches)) - kReachInches;
        const int highest = static_cast<int>(std::ceil(q.pitchInches)) + kReachInches;
        double nearest = 0;
        // Starts at 1 or above, as the proportional rule divides by the new pitch. A measured
        // pitch of 3 gives 1 to 7.
        for (int pitch = std::max(lowest, 1); pitch <= highest; ++pitch) {
            std::optional<PitchCandidate> candidate;
            if (const MathFailure f = computeCandidate(q, pitch, slip.slipPercent, candidate);
                f != MathFailure::none) {
                return failed(advice, f);
            }
            if (!candidate) {
                continue;
            }
            // For a band of 5000 to 6000 this admits 5500 to 6000 and aims at 5750. With 5600 rpm
            // at 21 inches, 20 inches gives 5880, off by 130, and beats 21 inches, off by 150.
            if (candidate->inBand && candidate->rpmProportional >= band.middle) {
                double distance = 0;
                if (const MathFailure f =
                        computeRpmDistance(candidate->rpmProportional, band.threeQuarter, distance);
                    f != MathFailure::none) {
                    return failed(advice, f);
                }
                // Spells out the tie rule, so it does not depend on the order in which pitches are
                // tried.
                const bool tieWithHigherRpm =
                    advice.recommended && distance == nearest &&
                    candidate->rpmProportional >
                        advice.candidates[*advice.recommended].rpmProportional;
                if (!advice.recommended || distance < nearest || tieWithHigherRpm) {
                    // The candidate is appended further down, so the present size is the index it
                    // will get.
                    advice.recommended = advice.candidates.size();
                    nearest = distance;
                }
            }
            advice.candidates.push_back(*candidate);
        }
    }
    if (advice.recommended) {
        // Marked after the loop, because a later pitch can still displace an earlier choice.
        advice.candidates[*advice.recommended].recommended = true;
    }

    // Judges the measured engine speed, not a candidate's. A value exactly on either end of the
    // band gives no warning.
    if (q.engineRpm > q.bandToRpm) {
        advice.warning = RevWarning::overRevving;
    } else if (q.engineRpm < q.bandFromRpm) {
        advice.warning = RevWarning::lugging;
    }
    return advice;
}

} // namespace velkaro
