// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include <emscripten.h>

#include <cstdlib>

// WebAssembly: musl's locales there know no decimal separator other than ".",
// so the locale named in the environment is looked up in the JavaScript
// engine's locale data (ICU, as in node and every browser).
namespace {

// The decimal separator of a POSIX locale name ("de_DE.UTF-8@euro"), or 0
// when the engine does not know the locale.
// clang-format off
EM_JS(int, separatorOfLocale, (const char* name), {
    var tag = UTF8ToString(name).split('.')[0].split('@')[0].split('_').join('-');
    try {
        if (tag.length === 0 || Intl.NumberFormat.supportedLocalesOf([tag]).length === 0) {
            return 0;
        }
        var parts = new Intl.NumberFormat(tag, {useGrouping: false}).formatToParts(1.5);
        var decimal = parts.find(function(part) { return part.type === 'decimal'; });
        return decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

} // namespace

namespace velkaro {

char decimalSeparatorFromEnvironment() {
    // The POSIX order: LC_ALL, then LC_NUMERIC, then LANG; the first one set.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string name = value;
        if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
            return '.';
        }
        const int separator = separatorOfLocale(name.c_str());
        // A separator that is not one ASCII character cannot be typed as one; keep ".".
        return separator > 0 && separator < 0x80 ? static_cast<char>(separator) : '.';
    }
    return '.';
}

// parseCDecimal is the x87 backend's, and there is no x87 unit here: not defined.

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

void useUtf8Console() {}

void restoreConsole() {}

} // namespace velkaro
