// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/solve.h"
#include "platform/numtext.h"

#include <optional>
#include <string>

namespace velkaro {

// Why a solved value makes no sense as an input of the speed command, or
// nothing when it does: a slip outside 0 to 100 %, a pitch, gear ratio or
// engine speed that is negative or zero (the speed command would put its
// default in place of a zero).
//   Unknown::slip, -3.5   -> "slip -3.5 % lies outside 0 to 100 %"
//   Unknown::pitch, 0     -> "pitch 0 is not above zero"
std::optional<std::string> implausibility(Unknown unknown, double value,
                                          const NumberFormat& format);

} // namespace velkaro
