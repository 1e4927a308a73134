// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace velkaro {

// The deepest nesting that the programs take in any JSON they read (replay
// steps, the token file, a server's answers). Their documents need three or
// four levels; the bound keeps a text of a million "[" from a JSON reader
// that builds, copies or frees the document recursively.
inline constexpr int kMaxJsonDepth = 16;

// Whether `text` opens more than `levels` arrays and objects inside one
// another, counted before any parsing; brackets inside strings do not count,
// and the text need not be valid JSON.
//   jsonNestsDeeper(R"({"a": [1, {"b": "[[["}]})", 2)  -> false
//   jsonNestsDeeper("[[[", 2)                           -> true
inline bool jsonNestsDeeper(std::string_view text, int levels = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            i += c == '\\';
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > levels) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace velkaro
