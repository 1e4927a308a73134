// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/gps_runs.h"

#include "platform/extended.h"

#include <cstdint>

namespace velkaro {

// Sums and divides within one FpStep, so an empty vector needs no check of its own: the final
// store reports it as a failure.
MathFailure meanSpeed(const std::vector<double>& runs, double& mean) {
    FpStep step;
    Extended sum;
    for (const double run : runs) {
        sum = sum + run;
    }
    return step.storeInto(mean, sum / Extended::fromInt(static_cast<std::int64_t>(runs.size())));
}

} // namespace velkaro
