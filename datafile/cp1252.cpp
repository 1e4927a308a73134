// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/cp1252.h"

#include <array>
#include <cstddef>
#include <optional>

namespace velkaro {
namespace {

// The characters of 0x80..0x9F, where Windows-1252 departs from Latin-1. The
// undefined bytes keep their C1 code points, so they round-trip.
constexpr std::array<char32_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char32_t characterOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighBlock[byte - 0x80];
    }
    return byte;
}

char byteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    for (std::size_t i = 0; i < kHighBlock.size(); ++i) {
        if (kHighBlock[i] == character) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void appendUtf8(std::string& out, char32_t character) {
    // Windows-1252 reaches no further than U+2122, so three bytes suffice.
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// The character that starts at `pos`, moving `pos` past it; nothing for a byte
// that does not start a well-formed sequence (truncated, overlong, surrogate,
// beyond U+10FFFF), moving `pos` past that byte alone so each bad byte counts once.
std::optional<char32_t> nextCharacter(std::string_view utf8, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    std::size_t length = 1;
    char32_t character = lead;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return character;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    if (utf8.size() - pos < length) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        character = (character << 6) | (next & 0x3F);
    }
    if (character < smallest || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return character;
}

} // namespace

std::string encodeCp1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> character = nextCharacter(utf8, pos);
        bytes += character ? byteOf(*character) : '?';
    }
    return bytes;
}

std::string decodeCp1252(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        appendUtf8(utf8, characterOf(static_cast<unsigned char>(byte)));
    }
    return utf8;
}

} // namespace velkaro
