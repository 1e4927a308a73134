// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/extended.h"

namespace velkaro {

// The formulas' decimal constants as the extended values nearest to them
// (not the nearest doubles), written as their bit patterns so that every
// backend and CPU starts from the same bits.
inline constexpr Extended kInchToCm = Extended::fromBits(0x4000, 0xA28F5C28F5C28F5C);    // 2.54
inline constexpr Extended kCupBonusKmh = Extended::fromBits(0x4001, 0x8666666666666666); // 4.2
inline constexpr Extended kKmPerMile = Extended::fromBits(0x3FFF, 0xCDF3B645A1CAC083);   // 1.609
inline constexpr Extended kKmPerNauticalMile =
    Extended::fromBits(0x3FFF, 0xED0E5604189374BC); // 1.852
inline constexpr Extended kKmhPerMetrePerSecond =
    Extended::fromBits(0x4000, 0xE666666666666666); // 3.6

// Whole numbers, exact in every format.
inline constexpr Extended kMinutesPerHour(60.0);
inline constexpr Extended kSecondsPerMinute(60.0);
inline constexpr Extended kHundred(100.0); // percent
inline constexpr Extended kCmPerKm(100000.0);

// The propeller text's rule of thumb: each inch more pitch costs about 250
// rpm at full throttle; a cupped propeller's about 200.
inline constexpr Extended kRpmPerInchOfPitch(250.0);
inline constexpr Extended kRpmPerInchOfPitchCupped(200.0);
// Quarters of an rpm band, exact in every format.
inline constexpr Extended kHalf(0.5);
inline constexpr Extended kThreeQuarters(0.75);

// What the speed command puts in place of a zero pitch, gear ratio and
// engine speed.
inline constexpr double kDefaultPitchInches = 19;
inline constexpr double kDefaultGearRatio = 2;
inline constexpr double kDefaultEngineRpm = 1000;

} // namespace velkaro
