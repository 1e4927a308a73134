// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extended_soft.h"
#include "platform/std_compat.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// The 64-bit significand in one limb (64-bit CPUs) or two (WebAssembly's
// 32-bit limbs), least significant first as GMP keeps them.
static_assert(GMP_NAIL_BITS == 0 && (GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32),
              "the significand fills whole limbs");

namespace velkaro::soft {

namespace {

constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
constexpr std::uint64_t kQuietBit = 0x4000000000000000ULL;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr int kMaxExponent = 0x7FFF;
constexpr int kLimbs = 64 / GMP_NUMB_BITS;

struct Limbs {
    mp_limb_t limb[kLimbs] = {};

    void set(std::uint64_t significand) {
        for (int i = 0; i < kLimbs; ++i) {
            limb[i] = static_cast<mp_limb_t>(significand >> (i * GMP_NUMB_BITS));
        }
    }
    std::uint64_t get() const {
        std::uint64_t significand = 0;
        for (int i = 0; i < kLimbs; ++i) {
            significand |= static_cast<std::uint64_t>(limb[i]) << (i * GMP_NUMB_BITS);
        }
        return significand;
    }
};
// MPFR writes x as 0.1bbb... * 2^E. The x87's largest finite value has
// E = 16384, its smallest normal E = -16381, its smallest subnormal E = -16444.
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kEmax = 16384;
constexpr mpfr_exp_t kExponentShift = 16382; // biased exponent - E

// The real indefinite: what an invalid operation gives.
constexpr Extended kIndefinite = Extended::fromBits(0xFFFF, 0xC000000000000000ULL);

enum class Kind { Zero, Finite, Infinite, QuietNaN, SignallingNaN, Unsupported };

Kind kindOf(Extended x) {
    const int exponent = x.signExponent() & kMaxExponent;
    const std::uint64_t significand = x.significand();
    if (exponent == kMaxExponent) {
        if ((significand & kIntegerBit) == 0) {
            return Kind::Unsupported; // pseudo-infinity or pseudo-NaN
        }
        if (significand == kIntegerBit) {
            return Kind::Infinite;
        }
        return (significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignallingNaN;
    }
    if (exponent == 0) {
        return significand == 0 ? Kind::Zero : Kind::Finite; // pseudo-denormals pass
    }
    return (significand & kIntegerBit) != 0 ? Kind::Finite : Kind::Unsupported; // unnormal
}

bool isNaN(Kind kind) {
    return kind == Kind::QuietNaN || kind == Kind::SignallingNaN;
}

bool negative(Extended x) {
    return (x.signExponent() & kSignBit) != 0;
}

Extended quiet(Extended x) {
    return Extended::fromBits(x.signExponent(), x.significand() | kQuietBit);
}

Extended invalid() {
    flagWord |= kInvalid;
    return kIndefinite;
}

Extended infinity(bool isNegative) {
    return Extended::fromBits(isNegative ? 0xFFFF : 0x7FFF, kIntegerBit);
}

// The x87 rules when an operand is a NaN (or an encoding it refuses): a
// signalling NaN raises invalid, a quiet one nothing; of two NaNs the one with
// the larger significand wins, on equal significands the positive one; the
// result is always quiet.
bool propagateNaN(Extended a, Extended b, Kind ka, Kind kb, Extended& result) {
    if (ka == Kind::Unsupported || kb == Kind::Unsupported) {
        result = invalid();
        return true;
    }
    if (!isNaN(ka) && !isNaN(kb)) {
        return false;
    }
    if (ka == Kind::SignallingNaN || kb == Kind::SignallingNaN) {
        flagWord |= kInvalid;
    }
    if (isNaN(ka) && isNaN(kb)) {
        if (a.significand() != b.significand()) {
            result = quiet(a.significand() > b.significand() ? a : b);
        } else {
            result = quiet(a.signExponent() < b.signExponent() ? a : b);
        }
    } else {
        result = quiet(isNaN(ka) ? a : b);
    }
    return true;
}

// An MPFR view of an encoding, without copying: the limb is the significand
// shifted up to its leading one. Zero and infinity included.
class Operand {
  public:
    Operand(Extended x, Kind kind) {
        const int sign = negative(x) ? -1 : 1;
        if (kind == Kind::Zero) {
            mpfr_custom_init_set(value_, sign * MPFR_ZERO_KIND, 0, 64, limbs_.limb);
        } else if (kind == Kind::Infinite) {
            mpfr_custom_init_set(value_, sign * MPFR_INF_KIND, 0, 64, limbs_.limb);
        } else {
            // A subnormal (biased exponent 0) has the scale of exponent 1.
            const int biased = std::max(x.signExponent() & kMaxExponent, 1);
            const int shift = std::countl_zero(x.significand());
            limbs_.set(x.significand() << shift);
            mpfr_custom_init_set(value_, sign * MPFR_REGULAR_KIND, biased - kExponentShift - shift,
                                 64, limbs_.limb);
        }
    }
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;
    mpfr_srcptr get() const { return value_; }

  private:
    Limbs limbs_;
    mpfr_t value_;
};

class Result {
  public:
    Result() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, 64, limbs_.limb); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    mpfr_ptr get() { return value_; }

    // Brings a result rounded to 64 bits (with `ternary` its direction) into
    // the x87's exponent range: overflow to infinity, gradual underflow.
    Extended finish(int ternary) {
        // Inside the normal range there is nothing to bring in.
        if (!mpfr_regular_p(value_) ||
            (mpfr_get_exp(value_) >= kEmin + 63 && mpfr_get_exp(value_) <= kEmax)) {
            return encode();
        }
        const mpfr_exp_t emin = mpfr_get_emin();
        const mpfr_exp_t emax = mpfr_get_emax();
        mpfr_set_emin(kEmin);
        mpfr_set_emax(kEmax);
        ternary = mpfr_check_range(value_, ternary, MPFR_RNDN);
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        return encode();
    }

  private:
    Extended encode() const {
        const std::uint16_t sign = mpfr_signbit(value_) ? kSignBit : 0;
        if (mpfr_inf_p(value_)) {
            return infinity(sign != 0);
        }
        if (mpfr_zero_p(value_)) {
            return Extended::fromBits(sign, 0);
        }
        const mpfr_exp_t biased = mpfr_get_exp(value_) + kExponentShift;
        if (biased >= 1) {
            return Extended::fromBits(static_cast<std::uint16_t>(sign | biased), limbs_.get());
        }
        // Subnormal: the bits below the subnormal's last one are zero.
        return Extended::fromBits(sign, limbs_.get() >> (1 - biased));
    }

    Limbs limbs_;
    mpfr_t value_;
};

using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Extended compute(MpfrOperation operation, Extended a, Extended b, Kind ka, Kind kb) {
    const Operand x(a, ka);
    const Operand y(b, kb);
    Result r;
    const Extended result = r.finish(operation(r.get(), x.get(), y.get(), MPFR_RNDN));
    if (result.isInfinite() && ka != Kind::Infinite && kb != Kind::Infinite) {
        flagWord |= kOverflow;
    }
    return result;
}

// The common case without MPFR: normal operands and a normal result, rounded
// to 64 bits, to nearest, ties to even, in plain integer arithmetic. Nothing
// to flag there (inexact passes); anything else is left to MPFR (false).
bool isNormal(Extended x, Kind kind) {
    return kind == Kind::Finite && (x.signExponent() & kMaxExponent) != 0;
}

int exponentOf(Extended x) {
    return x.signExponent() & kMaxExponent;
}

// The significand (top bit set) rounded up when `roundUp`, with its biased
// exponent; false when the result is no normal number.
bool normalResult(bool isNegative, int biased, std::uint64_t significand, bool roundUp,
                  Extended& result) {
    if (roundUp && ++significand == 0) { // carried out of the top: 2^64 = 2^63 * 2
        significand = kIntegerBit;
        ++biased;
    }
    if (biased < 1 || biased >= kMaxExponent) {
        return false;
    }
    result = Extended::fromBits(
        static_cast<std::uint16_t>((isNegative ? kSignBit : 0) | static_cast<unsigned>(biased)),
        significand);
    return true;
}

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;

bool quickMul(Extended a, Extended b, Extended& result) {
    const Wide product = Wide{a.significand()} * b.significand(); // in [2^126, 2^128)
    const bool top = (product >> 127) != 0;
    const auto significand = static_cast<std::uint64_t>(product >> (top ? 64 : 63));
    // The bits below the significand, the first of them at the top.
    const auto low = static_cast<std::uint64_t>(product);
    const std::uint64_t rest = top ? low : low << 1;
    const bool roundUp = rest > kIntegerBit || (rest == kIntegerBit && (significand & 1) != 0);
    return normalResult(negative(a) != negative(b), exponentOf(a) + exponentOf(b) - 16383 + top,
                        significand, roundUp, result);
}

bool quickDiv(Extended a, Extended b, Extended& result) {
    const std::uint64_t x = a.significand();
    const std::uint64_t y = b.significand();
    // The quotient of the significands scaled into [2^63, 2^64).
    const bool atLeast = x >= y;
    const Wide numerator = Wide{x} << (atLeast ? 63 : 64);
    const auto quotient = static_cast<std::uint64_t>(numerator / y);
    const auto remainder = static_cast<std::uint64_t>(numerator % y);
    // The remainder against half the divisor, without doubling it.
    const std::uint64_t toNext = y - remainder;
    const bool roundUp = remainder > toNext || (remainder == toNext && (quotient & 1) != 0);
    return normalResult(negative(a) != negative(b),
                        exponentOf(a) - exponentOf(b) + 16383 - (atLeast ? 0 : 1), quotient,
                        roundUp, result);
}
#else
// Without 128-bit integers MPFR does every product and quotient.
bool quickMul(Extended, Extended, Extended&) {
    return false;
}
bool quickDiv(Extended, Extended, Extended&) {
    return false;
}
#endif

// The store to a double of a value inside the double's normal range.
bool quickToDouble(Extended value, Kind kind, double& result) {
    if (!isNormal(value, kind)) {
        return false;
    }
    const int exponent = exponentOf(value) - 16383;
    // Below 2^1023 a rounding carry stays in range.
    if (exponent < -1022 || exponent > 1022) {
        return false;
    }
    const std::uint64_t significand = value.significand();
    std::uint64_t kept = significand >> 11; // 53 bits
    const std::uint64_t rest = significand & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
        ++kept; // at most 2^53: the exponent field takes the carry
    }
    const std::uint64_t sign = negative(value) ? 0x8000000000000000ULL : 0;
    result = bitCast<double>(sign + (static_cast<std::uint64_t>(exponent + 1022) << 52) + kept);
    return true;
}

} // namespace

Extended add(Extended a, Extended b) noexcept {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    Extended result;
    if (propagateNaN(a, b, ka, kb, result)) {
        return result;
    }
    if (ka == Kind::Infinite && kb == Kind::Infinite && negative(a) != negative(b)) {
        return invalid();
    }
    return compute(mpfr_add, a, b, ka, kb);
}

Extended sub(Extended a, Extended b) noexcept {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    Extended result;
    if (propagateNaN(a, b, ka, kb, result)) {
        return result;
    }
    if (ka == Kind::Infinite && kb == Kind::Infinite && negative(a) == negative(b)) {
        return invalid();
    }
    return compute(mpfr_sub, a, b, ka, kb);
}

Extended mul(Extended a, Extended b) noexcept {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    Extended result;
    if (propagateNaN(a, b, ka, kb, result)) {
        return result;
    }
    if ((ka == Kind::Zero && kb == Kind::Infinite) || (ka == Kind::Infinite && kb == Kind::Zero)) {
        return invalid();
    }
    if (isNormal(a, ka) && isNormal(b, kb) && quickMul(a, b, result)) {
        return result;
    }
    return compute(mpfr_mul, a, b, ka, kb);
}

Extended div(Extended a, Extended b) noexcept {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    Extended result;
    if (propagateNaN(a, b, ka, kb, result)) {
        return result;
    }
    if ((ka == Kind::Zero && kb == Kind::Zero) || (ka == Kind::Infinite && kb == Kind::Infinite)) {
        return invalid();
    }
    if (kb == Kind::Zero && ka == Kind::Finite) {
        flagWord |= kZeroDivide;
        return infinity(negative(a) != negative(b));
    }
    if (isNormal(a, ka) && isNormal(b, kb) && quickDiv(a, b, result)) {
        return result;
    }
    return compute(mpfr_div, a, b, ka, kb);
}

double toDouble(Extended value) noexcept {
    const Kind kind = kindOf(value);
    const std::uint64_t sign = negative(value) ? 0x8000000000000000ULL : 0;
    switch (kind) {
    case Kind::Unsupported:
        flagWord |= kInvalid;
        return bitCast<double>(0xFFF8000000000000ULL);
    case Kind::SignallingNaN:
        flagWord |= kInvalid;
        [[fallthrough]];
    case Kind::QuietNaN:
        // The top fraction bits are kept, the rest cut off.
        return bitCast<double>(sign | 0x7FF0000000000000ULL |
                               ((value.significand() | kQuietBit) >> 11 & 0x000FFFFFFFFFFFFFULL));
    case Kind::Infinite:
        return bitCast<double>(sign | 0x7FF0000000000000ULL);
    case Kind::Zero:
        return bitCast<double>(sign);
    case Kind::Finite:
        break;
    }
    if (double quick; quickToDouble(value, kind, quick)) {
        return quick;
    }
    const Operand x(value, kind);
    const double stored = mpfr_get_d(x.get(), MPFR_RNDN);
    if (std::isinf(stored)) {
        flagWord |= kOverflow;
    }
    return stored;
}

bool roundToInt64(Extended value, std::int64_t& result) noexcept {
    const Kind kind = kindOf(value);
    if (kind == Kind::Zero) {
        result = 0;
        return true;
    }
    if (kind != Kind::Finite) {
        if (kind == Kind::SignallingNaN || kind == Kind::Unsupported) {
            flagWord |= kInvalid;
        }
        return false;
    }
    // value = significand * 2^(exponent - 63)
    const int exponent = std::max(value.signExponent() & kMaxExponent, 1) - 16383;
    const std::uint64_t significand = value.significand();
    std::uint64_t magnitude;
    if (exponent >= 63) {
        if (exponent > 63) {
            return false;
        }
        magnitude = significand;
    } else if (exponent < -1) {
        magnitude = 0; // below one half
    } else if (exponent == -1) {
        // Between one half and one: a tie goes to zero.
        magnitude = significand > kIntegerBit ? 1 : 0;
    } else {
        const int shift = 63 - exponent;
        magnitude = significand >> shift;
        const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (magnitude & 1) != 0)) {
            ++magnitude;
        }
    }
    if (negative(value)) {
        if (magnitude > kIntegerBit) {
            return false;
        }
        result = static_cast<std::int64_t>(~magnitude + 1);
    } else {
        if (magnitude >= kIntegerBit) {
            return false;
        }
        result = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

Extended parseDecimal(std::string_view text) {
    // MPFR reads a terminated text. No std::string here: this file may be
    // built without exceptions, and a library template instantiated so could
    // stand in for the one that other files unwind through.
    const std::unique_ptr<char[]> terminated(new char[text.size() + 1]);
    std::memcpy(terminated.get(), text.data(), text.size());
    terminated[text.size()] = '\0';
    Result r;
    const int ternary = mpfr_strtofr(r.get(), terminated.get(), nullptr, 10, MPFR_RNDN);
    return r.finish(ternary);
}

} // namespace velkaro::soft
