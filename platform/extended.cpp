#include "platform/extended.h"

#include "platform/exceptions.h"

#include <cmath>

namespace velkaro {

// Out of line on purpose: a call is a point the optimiser cannot move the
// arithmetic across, so the flags read in FpStep belong to this step alone.
__attribute__((noinline)) Extended operator+(Extended a, Extended b) {
    return Extended(a.value_ + b.value_);
}
__attribute__((noinline)) Extended operator-(Extended a, Extended b) {
    return Extended(a.value_ - b.value_);
}
__attribute__((noinline)) Extended operator*(Extended a, Extended b) {
    return Extended(a.value_ * b.value_);
}
__attribute__((noinline)) Extended operator/(Extended a, Extended b) {
    return Extended(a.value_ / b.value_);
}

namespace {

constexpr int kFailureFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// An invalid operation is reported before a division by zero before an
// overflow, as the x87 orders its exceptions.
[[noreturn]] void throwFor(int flags) {
    if (flags & FE_INVALID) {
        throw EInvalidOp();
    }
    if (flags & FE_DIVBYZERO) {
        throw EZeroDivide();
    }
    throw EOverflow();
}

} // namespace

FpStep::FpStep() {
    std::fegetenv(&saved_);
    // The default environment: extended precision, round to nearest, no
    // traps, no flags.
    std::fesetenv(FE_DFL_ENV);
}

FpStep::~FpStep() {
    std::fesetenv(&saved_);
}

__attribute__((noinline)) double FpStep::store(Extended result) {
    // The x87 store to a double raises overflow for a value beyond the
    // double range; volatile keeps the store ahead of the flag test.
    volatile double stored = static_cast<double>(result.raw());
    const int flags = std::fetestexcept(kFailureFlags);
    if (flags != 0) {
        throwFor(flags);
    }
    return stored;
}

__attribute__((noinline)) std::int64_t FpStep::roundToInt64(Extended value) {
    const int flags = std::fetestexcept(kFailureFlags);
    if (flags != 0) {
        throwFor(flags);
    }
    // nearbyintl follows the rounding mode, which FpStep set to nearest.
    const long double rounded = std::nearbyintl(value.raw());
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    if (!(rounded >= -kLimit && rounded < kLimit)) {
        throw EInvalidOp();
    }
    return static_cast<std::int64_t>(rounded);
}

double roundTo2Decimals(double x) {
    FpStep step;
    const std::int64_t hundredths = step.roundToInt64(Extended(x) * Extended(100.0));
    return step.store(Extended::fromInt(hundredths) / Extended(100.0));
}

} // namespace velkaro
