// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/printable.h"

#include <cstdio>

namespace velkaro {

// Copies a text byte by byte into one that cannot break a line or command the terminal, swapping
// control characters for escapes and passing the rest through.
std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escape[8] = "";
        if (c == '\n') {
            std::snprintf(escape, sizeof escape, "\\n");
        } else if (c == '\r') {
            std::snprintf(escape, sizeof escape, "\\r");
        } else if (c == '\t') {
            std::snprintf(escape, sizeof escape, "\\t");
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[++i]));
        }
        if (*escape) {
            shown += escape;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

} // namespace velkaro
