// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

// "$" + body + "*" + the XOR of the body's bytes in two hex digits: the
// framing a test sentence needs, so that rows show only the fields.
inline std::string nmeaSentence(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char check[4];
    std::snprintf(check, sizeof check, "%02X", sum);
    return "$" + body + "*" + check;
}
