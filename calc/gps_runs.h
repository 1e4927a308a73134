// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/math_failure.h"

#include <vector>

namespace velkaro {

// The mean of GPS speeds measured in runs in opposite directions at the same
// engine speed: a steady current adds to one run what it takes from the
// other. One step: the sum and the division in the extended format, stored
// as a double; the extended range holds any sum of doubles, so the mean never
// overflows.
// After a failure (only no runs at all: 0 / 0) `mean` keeps its value.
//   {68.5, 75.5} -> 72     {40.2} -> 40.2     {} -> MathFailure::invalidOperation
MathFailure meanSpeed(const std::vector<double>& runs, double& mean);

} // namespace velkaro
