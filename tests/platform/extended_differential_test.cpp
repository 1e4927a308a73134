// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extended_soft.h"
#include "platform/extended_x87.h"
#include "platform/std_compat.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

// Holds the software extended format against the x87 unit: the same operands
// through both, every value bit and every failure flag compared. About 200,000
// operations of each kind; VELKARO_DIFF_COUNT asks for another number.
// VELKARO_DIFF_RECORD=FILE writes every operation with the x87's answer to
// FILE, for builds without an x87 unit (extended_recorded_test.cpp reads it).
namespace velkaro {
namespace {

constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
constexpr std::uint64_t kQuietBit = 0x4000000000000000ULL;

int operationCount() {
    const char* count = std::getenv("VELKARO_DIFF_COUNT");
    return count != nullptr ? std::atoi(count) : 200000;
}

std::string hex(Extended x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// One line per operation: its kind, its operands and the x87's answer, as
// words (the format extended_recorded_test.cpp reads).
void record(const std::string& line) {
    static std::FILE* const file = [] {
        const char* path = std::getenv("VELKARO_DIFF_RECORD");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    if (file != nullptr) {
        std::fputs((line + "\n").c_str(), file); // flushed when the test ends
    }
}

class Operands {
  public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }
    int below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    int between(int low, int high) { return low + below(high - low + 1); }

    std::uint16_t sign() { return chance(50) ? 0x8000 : 0; }

    // A significand that often has long runs of ones or zeros at its end:
    // those are the ties and near-ties after rounding.
    std::uint64_t significand() {
        std::uint64_t s = bits() | kIntegerBit;
        switch (below(6)) {
        case 0:
            return s & ~((std::uint64_t{1} << below(63)) - 1);
        case 1:
            return s | ((std::uint64_t{1} << below(63)) - 1);
        case 2: // a short one: products of two are exact or exact ties
            return s & ~((std::uint64_t{1} << between(28, 40)) - 1);
        default:
            return s;
        }
    }

    Extended finite(int lowExponent, int highExponent) {
        const int exponent = between(lowExponent, highExponent);
        std::uint64_t s = significand();
        if (exponent == 0) {
            s &= ~kIntegerBit; // subnormal
        }
        return Extended::fromBits(static_cast<std::uint16_t>(sign() | exponent), s);
    }

    Extended special() {
        switch (below(5)) {
        case 0:
            return Extended::fromBits(sign(), 0);
        case 1:
            return Extended::fromBits(sign() | 0x7FFF, kIntegerBit);
        case 2: // quiet NaN
            return Extended::fromBits(sign() | 0x7FFF,
                                      kIntegerBit | kQuietBit | (bits() >> below(64) >> 2));
        case 3: { // signalling NaN
            const std::uint64_t payload = (bits() >> 2) | 1;
            return Extended::fromBits(sign() | 0x7FFF, kIntegerBit | (payload >> below(62)));
        }
        default: // the real indefinite, or a NaN with one payload bit
            return chance(50) ? Extended::fromBits(0xFFFF, 0xC000000000000000ULL)
                              : Extended::fromBits(sign() | 0x7FFF,
                                                   kIntegerBit | kQuietBit | (1ULL << below(62)));
        }
    }

    Extended any() {
        if (chance(8)) {
            return special();
        }
        if (chance(10)) {
            return finite(0, 3);
        }
        if (chance(30)) {
            return Extended(velkaro::bitCast<double>(bits())); // what the formulas see
        }
        return finite(1, 0x7FFE);
    }

  private:
    std::mt19937_64 random_;
};

struct Outcome {
    Extended value;
    unsigned flags;
};

using Operation = Extended (*)(Extended, Extended);

template <class Body> void expectSameEverywhere(const char* kind, int count, Body body) {
    int mismatches = 0;
    for (int i = 0; i < count; ++i) {
        std::string operands;
        if (!body(operands)) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << kind << " differs for " << operands;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << kind << ": " << mismatches << " of " << count;
    std::printf("%s: %d operations, %d mismatches\n", kind, count, mismatches);
}

void compareBinary(const char* kind, Operation hardware, Operation software, std::uint64_t seed,
                   const std::function<std::pair<Extended, Extended>(Operands&)>& pick) {
    Operands operands(seed);
    expectSameEverywhere(kind, operationCount(), [&](std::string& shown) {
        const auto [a, b] = pick(operands);
        x87::clearFlags();
        const Extended x = hardware(a, b);
        const unsigned xFlags = x87::statusWord() & x87::kFailures;
        soft::flagWord = 0;
        const Extended s = software(a, b);
        const unsigned sFlags = soft::flagWord & soft::kFailures;
        record(std::string(kind) + " " + hex(a) + " " + hex(b) + " " + hex(x) + " " +
               std::to_string(xFlags));
        shown = hex(a) + " , " + hex(b) + ": x87 " + hex(x) + " flags " + std::to_string(xFlags) +
                ", soft " + hex(s) + " flags " + std::to_string(sFlags);
        return x == s && xFlags == sFlags;
    });
    x87::clearFlags();
}

// Operands whose result lands near the edges: the subnormal range, the top
// of the range, cancellation, ties; exponents are biased.
std::pair<Extended, Extended> nearEdges(Operands& o, bool product, bool quotient) {
    const int a = o.between(1, 0x7FFE);
    int target;
    switch (o.below(4)) {
    case 0:
        target = o.between(-70, 3); // subnormal results, and underflow to zero
        break;
    case 1:
        target = o.between(0x7FF8, 0x8004); // overflow
        break;
    default:
        target = o.between(1, 0x7FFE);
        break;
    }
    int b;
    if (product) {
        b = target - a + 16383;
    } else if (quotient) {
        b = a - target + 16383;
    } else {
        b = a - o.between(-2, 70); // add and sub: ties and cancellation
    }
    if (b < 0 || b > 0x7FFE) {
        b = o.between(0, 0x7FFE);
    }
    return {o.finite(a, a), o.finite(b, b)};
}

std::pair<Extended, Extended> anyPair(Operands& o) {
    return {o.any(), o.any()};
}

TEST(ExtendedDifferential, AddSubMulDivMatchTheX87) {
    struct Row {
        const char* kind;
        Operation hardware, software;
        bool product, quotient;
    } rows[] = {
        {"add", x87::add, soft::add, false, false},
        {"sub", x87::sub, soft::sub, false, false},
        {"mul", x87::mul, soft::mul, true, false},
        {"div", x87::div, soft::div, false, true},
    };
    std::uint64_t seed = 1;
    for (const Row& row : rows) {
        compareBinary(row.kind, row.hardware, row.software, seed++, [&](Operands& o) {
            if (o.chance(50)) {
                return anyPair(o);
            }
            auto pair = nearEdges(o, row.product, row.quotient);
            if (!row.product && !row.quotient && o.chance(50)) {
                // Same or opposite signs on purpose: exact cancellation to zero.
                pair.second = Extended::fromBits(
                    static_cast<std::uint16_t>((pair.first.signExponent() & 0x7FFF) |
                                               (o.chance(50) ? 0x8000 : 0)),
                    o.chance(30) ? pair.first.significand() : pair.second.significand());
            }
            return pair;
        });
    }
}

TEST(ExtendedDifferential, StoreToDoubleMatchesTheX87) {
    Operands o(11);
    expectSameEverywhere("store to double", operationCount(), [&](std::string& shown) {
        Extended a;
        switch (o.below(5)) {
        case 0: // around the double's subnormals and its smallest normal
            a = o.finite(15360 - 75, 15360 + 3);
            break;
        case 1: // around the double's largest
            a = o.finite(15360 + 2044, 15360 + 2048);
            break;
        case 2:
            a = o.special();
            break;
        default:
            a = o.any();
            break;
        }
        x87::clearFlags();
        const double x = x87::toDouble(a);
        const unsigned xFlags = x87::statusWord() & x87::kFailures;
        soft::flagWord = 0;
        const double s = soft::toDouble(a);
        const unsigned sFlags = soft::flagWord & soft::kFailures;
        const auto xBits = velkaro::bitCast<std::uint64_t>(x);
        const auto sBits = velkaro::bitCast<std::uint64_t>(s);
        char text[80];
        std::snprintf(text, sizeof text, " %016llX %u", static_cast<unsigned long long>(xBits),
                      xFlags);
        record("double " + hex(a) + text);
        std::snprintf(text, sizeof text, ": x87 %016llX/%u soft %016llX/%u",
                      static_cast<unsigned long long>(xBits), xFlags,
                      static_cast<unsigned long long>(sBits), sFlags);
        shown = hex(a) + text;
        return xBits == sBits && xFlags == sFlags;
    });
    x87::clearFlags();
}

TEST(ExtendedDifferential, RoundToInt64MatchesTheX87) {
    Operands o(12);
    expectSameEverywhere("round to int64", operationCount(), [&](std::string& shown) {
        Extended a;
        if (o.chance(10)) {
            // 2^63 either sign, and its neighbours
            const std::uint64_t s = kIntegerBit + static_cast<std::uint64_t>(o.between(0, 2));
            a = Extended::fromBits(static_cast<std::uint16_t>(o.sign() | o.between(16445, 16447)),
                                   o.chance(50) ? s : ~std::uint64_t{0} - o.below(3));
        } else if (o.chance(50)) {
            // halves and near-halves at every scale
            const int exponent = o.between(16381, 16446);
            std::uint64_t s = o.bits() | kIntegerBit;
            const int fractionBits = 16383 + 63 - exponent;
            if (fractionBits > 0 && fractionBits < 64 && o.chance(60)) {
                s = (s & ~((std::uint64_t{1} << fractionBits) - 1)) |
                    (std::uint64_t{1} << (fractionBits - 1));
                s += static_cast<std::uint64_t>(o.between(-1, 1));
                s |= kIntegerBit;
            }
            a = Extended::fromBits(static_cast<std::uint16_t>(o.sign() | exponent), s);
        } else {
            a = o.any();
        }
        std::int64_t x = 0;
        std::int64_t s = 0;
        const bool xFits = x87::roundToInt64(a, x);
        const bool sFits = soft::roundToInt64(a, s);
        record("int64 " + hex(a) + " " + (xFits ? std::to_string(x) : "invalid"));
        shown = hex(a) + ": x87 " + (xFits ? std::to_string(x) : "invalid") + ", soft " +
                (sFits ? std::to_string(s) : "invalid");
        return xFits == sFits && (!xFits || x == s);
    });
    x87::clearFlags();
}

// The exact decimal text of (significand + half) * 2^exponent2, `half` adding
// one half (GMP integers, no rounding anywhere).
std::string exactDecimal(std::uint64_t significand, bool half, int exponent2, bool negative) {
    mpz_t n;
    mpz_init(n);
    mpz_set_ui(n, static_cast<unsigned long>(significand));
    if (half) {
        mpz_mul_2exp(n, n, 1);
        mpz_add_ui(n, n, 1);
        --exponent2;
    }
    int exponent10 = 0;
    if (exponent2 >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(exponent2));
    } else {
        mpz_t five;
        mpz_init(five);
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-exponent2));
        mpz_mul(n, n, five);
        mpz_clear(five);
        exponent10 = exponent2;
    }
    std::string digits(mpz_sizeinbase(n, 10) + 2, '\0');
    mpz_get_str(digits.data(), 10, n);
    digits.resize(std::char_traits<char>::length(digits.c_str()));
    mpz_clear(n);
    return (negative ? "-" : "") + digits + ".e" + std::to_string(exponent10);
}

// Replaces the last digit before the separator by its neighbour up or down
// (unless it is 9 or 0): a text just beside the midpoint.
std::string nudged(std::string text, bool up) {
    const std::size_t last = text.find('.') - 1;
    if (text[last] != (up ? '9' : '0')) {
        text[last] = static_cast<char>(text[last] + (up ? 1 : -1));
    }
    return text;
}

TEST(ExtendedDifferential, DecimalTextsMatchTheX87) {
    Operands o(13);
    expectSameEverywhere("decimal text", operationCount(), [&](std::string& shown) {
        std::string text;
        switch (o.below(4)) {
        case 0:
        case 1: { // an exact midpoint between two neighbours, or just beside it
            std::uint64_t significand = o.bits() | kIntegerBit;
            int exponent = o.between(-300, 300);
            if (o.below(1000) < 3) { // between two subnormals: long texts, few of them
                significand >>= o.below(64);
                exponent = -16445;
            }
            text = exactDecimal(significand, o.chance(80), exponent, o.chance(30));
            if (o.chance(50)) {
                text = nudged(text, o.chance(50));
            }
            break;
        }
        case 2: { // random digits at any scale, overflow and underflow included
            const int length = o.between(1, 30);
            for (int i = 0; i < length; ++i) {
                text += static_cast<char>('0' + o.below(10));
            }
            text.insert(static_cast<std::size_t>(o.below(length + 1)), ".");
            text += "e" + std::to_string(o.between(-4990, 4960));
            break;
        }
        default: { // the shape the program's texts have
            const int length = o.between(1, 20);
            for (int i = 0; i < length; ++i) {
                text += static_cast<char>('0' + o.below(10));
            }
            text.insert(static_cast<std::size_t>(o.below(length + 1)), ".");
            text += "e" + std::to_string(o.between(-25, 25));
            break;
        }
        }
        const Extended x = x87::parseDecimal(text);
        const Extended s = soft::parseDecimal(text);
        record("decimal " + text + " " + hex(x));
        shown = text.substr(0, 80) + ": x87 " + hex(x) + ", soft " + hex(s);
        return x == s;
    });
    x87::clearFlags();
}

} // namespace
} // namespace velkaro
