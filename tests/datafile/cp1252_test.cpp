// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace velkaro {
namespace {

// Checks decodeCp1252, from Windows-1252 bytes to UTF-8, and encodeCp1252, its reverse. Tables of
// pairs run through both functions where the conversion is exact, and a loop over all 256 byte
// values shows that decoding loses nothing. The last test goes one way only, because a character
// or byte that cannot be converted becomes a question mark and cannot be recovered.
struct ByteRow {
    unsigned char byte;
    const char* utf8;
};

// The bytes where Windows-1252 differs from Latin-1, from its published
// mapping table, plus the undefined five that stand for their C1 controls.
TEST(Cp1252, MapsTheBytesWhereItDiffersFromLatin1BothWays) {
    const ByteRow rows[] = {
        {0x80, "€"},        {0x81, "\xC2\x81"}, {0x82, "‚"}, {0x83, "ƒ"},        {0x84, "„"},
        {0x85, "…"},        {0x86, "†"},        {0x87, "‡"}, {0x88, "ˆ"},        {0x89, "‰"},
        {0x8A, "Š"},        {0x8B, "‹"},        {0x8C, "Œ"}, {0x8D, "\xC2\x8D"}, {0x8E, "Ž"},
        {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x91, "‘"}, {0x92, "’"},        {0x93, "“"},
        {0x94, "”"},        {0x95, "•"},        {0x96, "–"}, {0x97, "—"},        {0x98, "˜"},
        {0x99, "™"},        {0x9A, "š"},        {0x9B, "›"}, {0x9C, "œ"},        {0x9D, "\xC2\x9D"},
        {0x9E, "ž"},        {0x9F, "Ÿ"},
    };
    for (const ByteRow& row : rows) {
        // The count of 1 builds a one-byte string; the cast is needed because plain char may be
        // signed while the values start at 0x80.
        const std::string byte(1, static_cast<char>(row.byte));
        // The conversion to int prints the byte's number; an unsigned char would be printed as a
        // raw character.
        EXPECT_EQ(decodeCp1252(byte), row.utf8) << "byte " << int{row.byte};
        EXPECT_EQ(encodeCp1252(row.utf8), byte) << "byte " << int{row.byte};
    }
}

struct TextRow {
    const char* why;
    std::string utf8;
    std::string bytes;
};

TEST(Cp1252, ConvertsTextsBothWays) {
    // The text with a zero byte is built from a list of characters, since a plain literal would
    // end at the zero.
    const TextRow rows[] = {
        {"empty", "", ""},
        {"ASCII number", "1,8125", "1,8125"},
        {"umlauts and sharp s", "Maß und Öl", "Ma\xDF und \xD6l"},
        {"capital umlauts", "ÄÖÜ", "\xC4\xD6\xDC"},
        {"no-break space, first of the Latin-1 half", "\xC2\xA0", "\xA0"},
        {"last byte", "ÿ", "\xFF"},
        {"zero byte is text like any other", std::string{'1', '\0', '2'},
         std::string{'1', '\0', '2'}},
        {"mixed", "5 € für ‰", "5 \x80 f\xFCr \x89"},
    };
    for (const TextRow& row : rows) {
        EXPECT_EQ(encodeCp1252(row.utf8), row.bytes) << row.why;
        EXPECT_EQ(decodeCp1252(row.bytes), row.utf8) << row.why;
    }
}

TEST(Cp1252, EveryByteSurvivesDecodingAndEncoding) {
    std::string allBytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        allBytes += static_cast<char>(byte);
    }
    // This holds only if no two bytes decode to the same character and none, the undefined five
    // included, turns into a question mark.
    EXPECT_EQ(encodeCp1252(decodeCp1252(allBytes)), allBytes);
}

TEST(Cp1252, WritesQuestionMarkForWhatItCannotHold) {
    const TextRow rows[] = {
        {"letter outside the code page", "Ā", "?"},
        {"one mark per character, not per byte", "日本", "??"},
        {"four-byte character", "😀", "?"},
        {"C1 control the code page gives to the euro sign", "\xC2\x80", "?"},
        {"kept text around it", "5 Ā 6", "5 ? 6"},
        {"stray continuation byte", "\x80", "?"},
        {"byte never in UTF-8", "a\xFFz", "a?z"},
        {"truncated at the end", "a\xC3", "a?"},
        {"lead byte before ASCII", "\xC3Z", "?Z"},
        {"truncated three-byte sequence", "\xE2\x82", "??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"UTF-16 surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"Windows-1252 bytes are not UTF-8", "Ma\xDF und \xD6l", "Ma? und ?l"},
    };
    for (const TextRow& row : rows) {
        EXPECT_EQ(encodeCp1252(row.utf8), row.bytes) << row.why;
    }
}

} // namespace
} // namespace velkaro
