// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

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

long double parseCDecimal(const char* text) {
    // The process locale may have been set from the environment (Qt does so);
    // glibc's strtold is correctly rounded to the extended format.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text, nullptr, c);
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

void useUtf8Console() {}

void restoreConsole() {}

} // namespace velkaro
