// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numtext.h"

#include "platform/exceptions.h"
#include "platform/extended.h"
#include "platform/std_compat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace velkaro {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number text split into its parts, as views into the text.
struct NumberText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    bool negativeExponent = false;
    std::string_view exponentDigits;
};

// False for a text outside the grammar.
bool splitNumber(std::string_view text, char separator, NumberText& number) {
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
    };
    const auto takeSign = [&] {
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            return text[pos++] == '-';
        }
        return false;
    };
    const auto takeDigits = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        return text.substr(start, pos - start);
    };

    skipBlanks();
    number.negative = takeSign();
    number.integerDigits = takeDigits();
    bool hasSeparator = false;
    if (pos < text.size() && text[pos] == separator) {
        hasSeparator = true;
        ++pos;
        number.fractionDigits = takeDigits();
    }
    if (number.integerDigits.empty() && !hasSeparator) {
        return false;
    }
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        number.negativeExponent = takeSign();
        number.exponentDigits = takeDigits();
    }
    skipBlanks();
    return pos == text.size();
}

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000U};

// The powers of ten that the extended format holds exactly: 10^27 = 5^27 * 2^27
// and 5^27 < 2^63.
constexpr int kMaxExactPower = 27;

const std::array<Extended, kMaxExactPower + 1>& exactPowersOfTen() {
    static const auto powers = [] {
        std::array<Extended, kMaxExactPower + 1> table;
        std::int64_t fives = 1;
        for (int n = 0; n <= kMaxExactPower; ++n) {
            table[static_cast<std::size_t>(n)] =
                Extended::fromInt(fives) * Extended(std::ldexp(1.0, n));
            if (n < kMaxExactPower) { // 5^28 is beyond int64
                fives *= 5;
            }
        }
        return table;
    }();
    return powers;
}

// The extended format's 64-bit significand holds any 19-digit integer.
Extended fromUnsigned(std::uint64_t value) {
    constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
    if (value < kTwoTo63) {
        return Extended::fromInt(static_cast<std::int64_t>(value));
    }
    return Extended::fromInt(static_cast<std::int64_t>(value - kTwoTo63)) +
           Extended(static_cast<double>(kTwoTo63));
}

// The size of a text of at most 19 significant digits with a decimal exponent
// within +-27: the digits and the power of ten are exact in the extended
// format, so one multiplication or division gives the correctly rounded
// extended value. Empty for any other text.
std::optional<double> shortDecimal(const NumberText& number) {
    const std::string_view parts[2] = {number.integerDigits, number.fractionDigits};
    std::uint64_t significand = 0;
    int significantDigits = 0;
    std::int64_t trailingZeros = 0; // zeros after the last nonzero digit
    for (const std::string_view part : parts) {
        for (const char c : part) {
            if (c == '0') {
                trailingZeros += significantDigits > 0 ? 1 : 0;
                continue;
            }
            if (significantDigits + trailingZeros + 1 > 19) {
                return std::nullopt;
            }
            significantDigits += static_cast<int>(trailingZeros) + 1;
            for (; trailingZeros > 0; --trailingZeros) {
                significand *= 10;
            }
            significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    if (significantDigits == 0) {
        return number.negative ? -0.0 : 0.0;
    }

    std::int64_t exponent = 0;
    const std::size_t first = number.exponentDigits.find_first_not_of('0');
    if (first != std::string_view::npos) {
        const std::string_view digits = number.exponentDigits.substr(first);
        if (digits.size() > 9) {
            return std::nullopt;
        }
        for (const char c : digits) {
            exponent = exponent * 10 + (c - '0');
        }
    }
    if (number.negativeExponent) {
        exponent = -exponent;
    }
    exponent += trailingZeros - static_cast<std::int64_t>(number.fractionDigits.size());
    if (exponent < -kMaxExactPower || exponent > kMaxExactPower) {
        return std::nullopt;
    }

    // A whole number up to 2^53 is a double as it stands: no rounding, no step.
    constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;
    if (exponent >= 0 && exponent <= 15) {
        const std::uint64_t power = kPowersOfTen[exponent];
        if (significand <= kExactInDouble / power) {
            const auto whole = static_cast<double>(significand * power);
            return number.negative ? -whole : whole;
        }
    }

    const Extended& power = exactPowersOfTen()[static_cast<std::size_t>(std::abs(exponent))];
    FpStep step;
    const Extended digits = fromUnsigned(significand);
    // The exact powers keep the product far inside the double range.
    double size = 0;
    if (const MathFailure failure =
            step.storeInto(size, exponent >= 0 ? digits * power : digits / power);
        failure != MathFailure::none) {
        throwIfFailed(failure);
    }
    return number.negative ? -size : size;
}

// The exponent's digits for the general reading, clamped to a bound that no
// value can use (beyond it every text rounds to zero or lies beyond the
// range anyway), so that a long run of exponent digits costs nothing.
// Writes into `out` and returns the end.
char* clampedExponent(std::string_view digits, std::size_t mantissaDigits, char* out, char* end) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        *out = '0';
        return out + 1;
    }
    const std::string_view significant = digits.substr(first);
    const std::size_t bound = mantissaDigits + 10000;
    std::size_t value = 0;
    if (significant.size() <= 9) {
        std::from_chars(significant.data(), significant.data() + significant.size(), value);
    }
    if (significant.size() > 9 || value > bound) {
        value = bound;
    }
    return std::to_chars(out, end, value).ptr;
}

// Any text of the grammar, through the extended format's own correctly
// rounded reading of decimal text.
double longDecimal(const NumberText& number, const std::string& text) {
    std::string canonical;
    canonical.reserve(number.integerDigits.size() + number.fractionDigits.size() + 32);
    canonical += number.negative ? "-" : "";
    canonical += number.integerDigits.empty() ? std::string_view("0") : number.integerDigits;
    canonical += '.';
    canonical += number.fractionDigits;
    canonical += number.negativeExponent ? "e-" : "e";
    char exponent[24];
    char* exponentEnd = clampedExponent(number.exponentDigits,
                                        number.integerDigits.size() + number.fractionDigits.size(),
                                        exponent, exponent + sizeof exponent);
    canonical.append(exponent, exponentEnd);

    const Extended extended = Extended::parseDecimal(canonical);
    if (extended.isInfinite()) {
        throw EConvertError(text);
    }
    FpStep step;
    double value = 0;
    const MathFailure failure = step.storeInto(value, extended);
    if (failure == MathFailure::overflow) {
        throw EConvertError(text);
    }
    throwIfFailed(failure);
    return value;
}

} // namespace

double StrToFloat(const std::string& text, const NumberFormat& format) {
    // Digits only, at most 15 of them (engine speeds, pitches, slips as
    // typed): a whole number below 10^15, which a double holds exactly.
    if (!text.empty() && text.size() <= 15) {
        std::uint64_t whole = 0;
        bool digitsOnly = true;
        for (const char c : text) {
            if (!isDigit(c)) {
                digitsOnly = false;
                break;
            }
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (digitsOnly) {
            return static_cast<double>(whole);
        }
    }
    NumberText number;
    if (!splitNumber(text, format.decimalSeparator, number)) {
        throw EConvertError(text);
    }
    if (const std::optional<double> value = shortDecimal(number)) {
        return *value;
    }
    return longDecimal(number, text);
}

namespace {

// A value's 15 significant digits, correctly rounded with ties to even, the
// count without trailing zeros, and the decimal exponent of the first. Zeros
// pad the digits, so that every copy below can move a fixed 16 bytes.
struct SignificantDigits {
    char digits[32];
    int count = 0;
    int exponent = 0;
    SignificantDigits() { std::memset(digits, '0', sizeof digits); }
};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// Divides by 10^zeros when it leaves no remainder; the zeros dropped.
template <std::uint64_t power, int zeros> int dropZeros(std::uint64_t& value) {
    if (value % power == 0) {
        value /= power;
        return zeros;
    }
    return 0;
}

// The digits of a value of 15 digits, or of 1 (a rounding that carried into
// the next power), without its trailing zeros.
void takeInteger(std::uint64_t value, int exponent, SignificantDigits& out) {
    int count = value >= kPowersOfTen[14] ? 15 : 1;
    // At most 14 trailing zeros: 8, 4, 2 and 1 of them, with constant divisors.
    count -= dropZeros<100000000, 8>(value);
    count -= dropZeros<10000, 4>(value);
    count -= dropZeros<100, 2>(value);
    count -= dropZeros<10, 1>(value);
    char* last = out.digits + count;
    for (; value >= 100; value /= 100) {
        last -= 2;
        std::memcpy(last, kDigitPairs + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        std::memcpy(last - 2, kDigitPairs + 2 * value, 2);
    } else {
        last[-1] = static_cast<char>('0' + value);
    }
    out.count = count;
    out.exponent = exponent;
}

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;

// For 1e-4 <= size < 1e15, in integers: the size is m / 2^k with a 53-bit m
// and 3 <= k <= 66, so size * 10^s for s <= 19 is exact in 128 bits and the
// rounding to 15 digits is a shift and a tie test.
bool fixedRangeDigits(double size, SignificantDigits& out) {
    if (!(size >= 1e-4 && size < 1e15)) {
        return false;
    }
    const auto bits = bitCast<std::uint64_t>(size);
    const int biasedExponent = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int k = 1075 - biasedExponent;
    // size lies in [2^e, 2^(e+1)) with e = biasedExponent - 1023, so its
    // decimal exponent is floor(e * log10(2)) or one more.
    int exponent = ((biasedExponent - 1023) * 1233) >> 12;
    Wide scaled;
    std::uint64_t integer;
    for (;;) {
        scaled = Wide{m} * kPowersOfTen[14 - exponent];
        integer = static_cast<std::uint64_t>(scaled >> k);
        if (integer >= kPowersOfTen[15]) {
            ++exponent;
        } else if (integer < kPowersOfTen[14]) {
            --exponent;
        } else {
            break;
        }
    }
    const Wide half = Wide{1} << (k - 1);
    const Wide remainder = scaled & ((Wide{1} << k) - 1);
    if (remainder > half || (remainder == half && (integer & 1) != 0)) {
        ++integer;
    }
    if (integer == kPowersOfTen[15]) {
        integer = 1;
        ++exponent;
    }
    takeInteger(integer, exponent, out);
    return true;
}
#else
bool fixedRangeDigits(double, SignificantDigits&) {
    return false;
}
#endif

// Any other size, through the library's correctly rounded scientific format.
void anyDigits(double size, SignificantDigits& out) {
    // d.dddddddddddddde±x
    char buffer[32];
    char* end = toCharsScientific(buffer, buffer + sizeof buffer, size, 14).ptr;
    char* e = std::find(buffer, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    out.digits[0] = buffer[0];
    int count = 1;
    for (const char* p = buffer + 2; p < e; ++p) {
        out.digits[count++] = *p;
    }
    while (count > 1 && out.digits[count - 1] == '0') {
        --count;
    }
    out.count = count;
    out.exponent = exponent;
}

} // namespace

std::string FloatToStr(double value, const NumberFormat& format) {
    if (value == 0.0) {
        return "0";
    }
    const double size = std::fabs(value);
    // Whole numbers below 10^15 (engine speeds, pitches, slips as typed) are
    // their own 15 significant digits: written directly.
    if (size >= 1 && size < 1e15) {
        const auto whole = static_cast<std::uint64_t>(size);
        if (static_cast<double>(whole) == size) {
            char text[17];
            char* out = text;
            if (value < 0) {
                *out++ = '-';
            }
            out = std::to_chars(out, text + sizeof text, whole).ptr;
            return std::string(text, out);
        }
    }
    SignificantDigits d;
    if (!fixedRangeDigits(size, d)) {
        anyDigits(size, d);
    }

    // At most "-0.000" and 15 digits, or "-d.", 14 digits and "E-324"; room
    // for the fixed 16-byte copies beyond that.
    char text[48];
    char* out = text;
    if (value < 0) {
        *out++ = '-';
    }
    const auto copyDigits = [&](int from, int to) {
        std::memcpy(out, d.digits + from, 16);
        out += to - from;
    };
    if (d.exponent < -4 || d.exponent >= 15) {
        *out++ = d.digits[0];
        if (d.count > 1) {
            *out++ = format.decimalSeparator;
            copyDigits(1, d.count);
        }
        *out++ = 'E';
        out = std::to_chars(out, text + sizeof text, d.exponent).ptr;
    } else if (d.exponent < 0) {
        std::memcpy(out, "0.000", 5);
        out[1] = format.decimalSeparator;
        out += 1 - d.exponent;
        copyDigits(0, d.count);
    } else {
        const int integerCount = d.exponent + 1;
        // The padding zeros fill an integer up to its place.
        copyDigits(0, integerCount);
        if (d.count > integerCount) {
            *out++ = format.decimalSeparator;
            copyDigits(integerCount, d.count);
        }
    }
    return std::string(text, out);
}

} // namespace velkaro
