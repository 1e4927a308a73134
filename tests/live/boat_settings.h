// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/session.h"

namespace velkaro::live {

// Pitch, gear ratio and cup; the rest as the command line's defaults.
inline LiveSettings boat(double pitch, double gear, bool cupped = false) {
    LiveSettings settings;
    settings.pitchInches = pitch;
    settings.gearRatio = gear;
    settings.cupped = cupped;
    return settings;
}

} // namespace velkaro::live
