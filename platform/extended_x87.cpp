#include "platform/extended_x87.h"

#include <cfloat>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 backend needs long double to be the x87 extended format");

namespace velkaro::x87 {

namespace {

// Extended keeps the significand and then the sign and exponent, as the x87
// lays out a long double in memory.
long double load(Extended value) {
    // No initial value: the ten bytes are all written, and a zero stored
    // first would cost an extra store and load of the whole format.
    long double x;
    const std::uint64_t significand = value.significand();
    const std::uint16_t signExponent = value.signExponent();
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, 2);
    return x;
}

Extended keep(long double x) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return Extended::fromBits(signExponent, significand);
}

// A C locale of our own: the process locale may have been set from the
// environment (Qt does so), and strtold must not read the user's separator.
locale_t cNumericLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

// Out of line on purpose: a call is a point the optimiser cannot move the
// arithmetic across, so the flags read after it belong to this operation.
__attribute__((noinline)) Extended add(Extended a, Extended b) {
    return keep(load(a) + load(b));
}
__attribute__((noinline)) Extended sub(Extended a, Extended b) {
    return keep(load(a) - load(b));
}
__attribute__((noinline)) Extended mul(Extended a, Extended b) {
    return keep(load(a) * load(b));
}
__attribute__((noinline)) Extended div(Extended a, Extended b) {
    return keep(load(a) / load(b));
}

__attribute__((noinline)) double toDouble(Extended value) {
    // volatile keeps the store ahead of the caller's flag test.
    volatile double stored = static_cast<double>(load(value));
    return stored;
}

__attribute__((noinline)) bool roundToInt64(Extended value, std::int64_t& result) {
    long double x = load(value);
    asm volatile("frndint" : "+t"(x));
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    if (!(x >= -kLimit && x < kLimit)) {
        return false;
    }
    std::int64_t integer;
    // Already integral: the store is exact whatever the rounding mode.
    asm volatile("fistpll %0" : "=m"(integer) : "t"(x) : "st");
    result = integer;
    return true;
}

Extended parseDecimal(std::string_view text) {
    // glibc's strtold is correctly rounded to the extended format.
    const std::string terminated(text);
    return keep(strtold_l(terminated.c_str(), nullptr, cNumericLocale()));
}

void restoreFlags(std::uint16_t status) {
    // The 28-byte environment; the status word is its third 16-bit field.
    std::uint16_t environment[14];
    asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment[2] = static_cast<std::uint16_t>((environment[2] & 0xFF00) | (status & 0x00FF));
    asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

} // namespace velkaro::x87
