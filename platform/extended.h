#pragma once

#include <cfenv>
#include <cfloat>
#include <cstdint>

// The calculator's arithmetic is the x87 80-bit extended format: a 64-bit
// significand, every operation rounded to nearest, ties to even. On x86
// `long double` is exactly that format. A CPU without it needs a software
// implementation behind Extended; until one exists, refuse to build rather
// than run with other rounding.
#if !(defined(__x86_64__) || defined(__i386__)) || LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "Velkaro needs the x87 80-bit extended format as long double (x86/x86-64)."
#endif

namespace velkaro {

// One value in the extended format. The operations are opaque calls (see
// extended.cpp) so that the compiler cannot move them across the reading and
// clearing of the floating-point status flags in FpStep.
class Extended {
  public:
    constexpr Extended() = default;
    constexpr Extended(double value) : value_(value) {} // exact
    constexpr explicit Extended(long double value) : value_(value) {}
    // Exact: the significand has 64 bits.
    static constexpr Extended fromInt(std::int64_t value) {
        return Extended(static_cast<long double>(value));
    }

    // The extended values nearest to the decimals, not the nearest doubles.
    static constexpr Extended decimal(long double literal) { return Extended(literal); }

    constexpr long double raw() const { return value_; }

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);

  private:
    long double value_ = 0.0L;
};

// One formula step: evaluate in the extended format, then store as a double.
// The status flags are cleared at construction; store() and roundToInt64()
// turn an invalid operation, a division by zero or an overflow (including a
// result beyond the double range when stored) into EInvalidOp, EZeroDivide or
// EOverflow. Underflow and inexact results pass. The caller's floating-point
// environment is restored at destruction: no mode or flag is left changed.
//
//   FpStep step;  double q = step.store(Extended(1.0) / Extended(0.0));  // throws EZeroDivide
class FpStep {
  public:
    FpStep();
    ~FpStep();
    FpStep(const FpStep&) = delete;
    FpStep& operator=(const FpStep&) = delete;

    double store(Extended result);

    // Round to the nearest integer, ties to even; outside the signed 64-bit
    // range it is an invalid operation.
    //   roundToInt64(2.5) -> 2   roundToInt64(3.5) -> 4   roundToInt64(-2.5) -> -2
    std::int64_t roundToInt64(Extended value);

  private:
    std::fenv_t saved_;
};

// Stores x rounded to two decimals: x * 100 (exact in the extended format),
// rounded to an integer (ties to even), divided by 100 and stored as a double.
//   roundTo2Decimals(12.125) -> 12.12    roundTo2Decimals(12.345) -> 12.35
//   roundTo2Decimals(1e300)  -> throws EInvalidOp
double roundTo2Decimals(double x);

} // namespace velkaro
