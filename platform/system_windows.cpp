// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace velkaro {

namespace {

std::string utf8FromWide(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating zero
    return utf8;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

char decimalSeparatorFromEnvironment() {
    wchar_t separator[8] = {};
    const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // A separator that is not one ASCII character cannot be typed as one; keep ".".
    if (size != 2 || separator[0] == 0 || separator[0] > 0x7F) {
        return '.';
    }
    return static_cast<char>(separator[0]);
}

long double parseCDecimal(const char* text) {
    // MinGW's strtold is correctly rounded to the extended format, but reads
    // the separator of the process locale, and Windows has no strtold_l. The
    // text goes to it without a separator: "12.5e-3" as "125e-4".
    std::string plain;
    const char* p = text;
    if (*p == '-' || *p == '+') {
        plain += *p++;
    }
    long long fractionDigits = 0;
    while (isDigit(*p)) {
        plain += *p++;
    }
    if (*p == '.') {
        for (++p; isDigit(*p); ++p, ++fractionDigits) {
            plain += *p;
        }
    }
    long long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') {
            ++p;
        }
        // Far beyond any extended value; a larger exponent means the same.
        constexpr long long kLimit = 100'000'000;
        for (; isDigit(*p); ++p) {
            exponent = exponent < kLimit ? exponent * 10 + (*p - '0') : kLimit;
        }
        exponent = negative ? -exponent : exponent;
    }
    if (*p != '\0' || plain.empty() || !isDigit(plain.back())) {
        return strtold(text, nullptr); // no plain decimal: "inf", "nan"
    }
    plain += 'e' + std::to_string(exponent - fractionDigits);
    return strtold(plain.c_str(), nullptr);
}

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

namespace {

// The code pages found at start; 0 before useUtf8Console or without a console.
UINT foundOutputCodePage = 0;
UINT foundInputCodePage = 0;

BOOL WINAPI restoreOnBreak(DWORD) {
    restoreConsole();
    return FALSE; // on to the default handler, which ends the process
}

} // namespace

void restoreConsole() {
    if (foundOutputCodePage != 0) {
        SetConsoleOutputCP(foundOutputCodePage);
    }
    if (foundInputCodePage != 0) {
        SetConsoleCP(foundInputCodePage);
    }
}

void useUtf8Console() {
    if (foundOutputCodePage == 0 && foundInputCodePage == 0) {
        foundOutputCodePage = GetConsoleOutputCP();
        foundInputCodePage = GetConsoleCP();
        std::atexit(restoreConsole);
        SetConsoleCtrlHandler(restoreOnBreak, TRUE);
    }
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    // The same bytes as on POSIX: "\n" stays "\n", input "\r\n" reaches the
    // reader, which accepts it.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace velkaro
