// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few C++20 library pieces that some standard libraries we build with lack
// (the libc++ of Debian's emscripten has neither std::bit_cast nor the
// floating-point std::to_chars and std::from_chars). Where the library has
// them they are used; the stand-ins give the same bytes.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace velkaro {

// std::bit_cast, through the builtin that GCC and Clang both have.
template <class To, class From> constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

// std::to_chars(first, last, value, std::chars_format::scientific, precision):
//   toCharsScientific(b, e, 12.5, 3) writes "1.250e+01".
inline std::to_chars_result toCharsScientific(char* first, char* last, double value,
                                              int precision) noexcept {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
    // musl's printf converts exactly, with the same "d.ddde+XX" form.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    if (length < 0 || length >= static_cast<int>(sizeof buffer) || length > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
#endif
}

// std::from_chars(first, last, value) for a double in the general format.
// The stand-in reads decimal numbers ("12.5", "-3", "1e5"), not "inf" or "nan".
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtod reads more than from_chars does (blanks, a sign '+', "0x"), so it
    // only sees text that starts as from_chars' own grammar does. Its decimal
    // point is '.' in the C library this stands in for (musl ignores the
    // locale there).
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    const bool digitOrPoint = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
    if (!digitOrPoint || (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (parsed == 0 || parsed == HUGE_VAL || parsed == -HUGE_VAL)) {
        return {stop, std::errc::result_out_of_range};
    }
    value = parsed;
    return {stop, std::errc()};
#endif
}

} // namespace velkaro
