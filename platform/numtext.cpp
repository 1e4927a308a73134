#include "platform/numtext.h"

#include "platform/exceptions.h"
#include "platform/extended.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace velkaro {

char decimalSeparatorFromEnvironment() {
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const std::string radix = nl_langinfo_l(RADIXCHAR, numeric);
    freelocale(numeric);
    // A separator that is not one byte cannot be typed as one; keep ".".
    return radix.size() == 1 ? radix[0] : '.';
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string takeDigits(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// An exponent of more digits than any value can use is clamped: beyond this
// bound every text rounds to zero or lies beyond the range anyway.
std::string clampExponent(const std::string& digits, std::size_t mantissaDigits) {
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return "0";
    }
    const std::string significant = digits.substr(first);
    const std::size_t bound = mantissaDigits + 10000;
    if (significant.size() > 9 || std::stoul(significant) > bound) {
        return std::to_string(bound);
    }
    return significant;
}

} // namespace

double StrToFloat(const std::string& text, const NumberFormat& format) {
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

    skipBlanks();
    const bool negative = takeSign();
    const std::string integerDigits = takeDigits(text, pos);
    bool hasSeparator = false;
    std::string fractionDigits;
    if (pos < text.size() && text[pos] == format.decimalSeparator) {
        hasSeparator = true;
        ++pos;
        fractionDigits = takeDigits(text, pos);
    }
    if (integerDigits.empty() && !hasSeparator) {
        throw EConvertError(text);
    }
    bool negativeExponent = false;
    std::string exponentDigits;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        negativeExponent = takeSign();
        exponentDigits = takeDigits(text, pos);
    }
    skipBlanks();
    if (pos != text.size()) {
        throw EConvertError(text);
    }

    std::string canonical = negative ? "-" : "";
    canonical += integerDigits.empty() ? "0" : integerDigits;
    canonical += "." + fractionDigits + "e";
    canonical += negativeExponent ? "-" : "";
    canonical += clampExponent(exponentDigits, integerDigits.size() + fractionDigits.size());

    const Extended extended = Extended::parseDecimal(canonical);
    if (extended.isInfinite()) {
        throw EConvertError(text);
    }
    try {
        FpStep step;
        return step.store(extended);
    } catch (const EOverflow&) {
        throw EConvertError(text);
    }
}

std::string FloatToStr(double value, const NumberFormat& format) {
    if (value == 0.0) {
        return "0";
    }
    // d.dddddddddddddde±x, correctly rounded to 15 significant digits.
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const std::size_t ePos = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, ePos - 2);
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        text += digits[0];
        if (digits.size() > 1) {
            text += format.decimalSeparator + digits.substr(1);
        }
        text += 'E' + std::to_string(exponent);
    } else if (exponent < 0) {
        text += "0";
        text += format.decimalSeparator;
        text += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto integerCount = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerCount) {
            text += digits + std::string(integerCount - digits.size(), '0');
        } else {
            text += digits.substr(0, integerCount);
            text += format.decimalSeparator;
            text += digits.substr(integerCount);
        }
    }
    return text;
}

} // namespace velkaro
