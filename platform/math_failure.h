// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velkaro {

// Which failure ended a formula step, as FpStep detects it from the flags.
// The order of the kinds is the x87's: when one step raises several, the
// invalid operation is reported before the division by zero before the
// overflow. Underflow and inexact results are no failure.
enum class MathFailure { none, invalidOperation, divisionByZero, overflow };

} // namespace velkaro
