// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velkaro {

// Windows-1252, the code page of the data files, to and from UTF-8. Every byte
// survives decoding and encoding again: the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls U+0081,
// U+008D, U+008F, U+0090 and U+009D, so a file from elsewhere is saved back
// unchanged.

// UTF-8 to Windows-1252. A character the code page cannot hold becomes "?", as
// Windows writes it; so does each byte that is not part of valid UTF-8.
//   encodeCp1252("Größe") -> "Gr\xF6\xDF" "e"   encodeCp1252("5 €")    -> "5 \x80"
//   encodeCp1252("Ā")     -> "?"                encodeCp1252("\xC2\x81") -> "\x81"
//   encodeCp1252("日本")  -> "??"               encodeCp1252("a\xC3")  -> "a?"
std::string encodeCp1252(std::string_view utf8);

// Windows-1252 to UTF-8; every byte has a character, so nothing fails.
//   decodeCp1252("\x80") -> "€"                 decodeCp1252("\xFC") -> "ü"
//   decodeCp1252("\x9D") -> "\xC2\x9D" (U+009D)
std::string decodeCp1252(std::string_view bytes);

} // namespace velkaro
