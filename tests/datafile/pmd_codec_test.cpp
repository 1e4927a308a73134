// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/pmd_codec.h"
#include "platform/exceptions.h"
#include "tests/support/pmd_examples.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {
namespace {

// Checks encodePmd and decodePmd, which turn five texts into the bytes of a data file and back. A
// file is five records in a row, each a signed four-byte length, lowest byte first, followed by
// that many Windows-1252 bytes. The tests compare exact bytes, then round trips, then the messages
// for files that are cut off or carry impossible lengths; this helper spells out the raw bytes for
// them.
std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

const std::string& kExample1 = testing::kStartFile;
const PmdFields& kExample1Fields = testing::kStartTexts;
const std::string& kExample2 = testing::kCommaAndEmptyFile;
const PmdFields& kExample2Fields = testing::kCommaAndEmptyTexts;

// An empty text is still a record: a length of zero with nothing behind it.
const std::string kEmpty = bytes({0, 0, 0, 0});

struct FileRow {
    const char* why;
    PmdFields fields;
    std::string file;
};

TEST(PmdCodec, SavesAndLoadsByteForByte) {
    // "Größe" takes 7 bytes in UTF-8 but 5 in the file, so the length has to be taken after the
    // conversion to Windows-1252.
    const FileRow rows[] = {
        {"fields as at start", kExample1Fields, kExample1},
        {"decimal comma and an empty field", kExample2Fields, kExample2},
        {"length counts saved bytes, not UTF-8 bytes",
         {"Größe", "", "", "", ""},
         bytes({5, 0, 0, 0, 'G', 'r', 0xF6, 0xDF, 'e'}) + kEmpty + kEmpty + kEmpty + kEmpty},
        {"euro sign and the undefined bytes",
         {"", "5 €", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "", ""},
         kEmpty + bytes({3, 0, 0, 0, '5', ' ', 0x80}) +
             bytes({5, 0, 0, 0, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) + kEmpty + kEmpty},
    };
    for (const FileRow& row : rows) {
        EXPECT_EQ(encodePmd(row.fields), row.file) << row.why;
        EXPECT_EQ(decodePmd(row.file, "a.pmd"), row.fields) << row.why;
    }
}

TEST(PmdCodec, SavesCharacterOutsideTheCodePageAsQuestionMark) {
    const PmdFields fields = {"日本", "5Ā", "", "", ""};
    const std::string file =
        bytes({2, 0, 0, 0, '?', '?'}) + bytes({2, 0, 0, 0, '5', '?'}) + kEmpty + kEmpty + kEmpty;
    EXPECT_EQ(encodePmd(fields), file);
    // The loss is final: the marks come back, not the characters. The parentheses keep the macro
    // from splitting the braced list at its commas.
    EXPECT_EQ(decodePmd(file, "a.pmd"), (PmdFields{"??", "5?", "", "", ""}));
}

TEST(PmdCodec, LengthTakesAllFourBytes) {
    // 100,000 = 0x000186A0
    const std::string umlauts(100'000, '\xE4');
    // The text holds 200,000 bytes of UTF-8, two for each letter, and half as many once saved.
    std::string text;
    for (int i = 0; i < 100'000; ++i) {
        text += "ä";
    }
    const std::string file = encodePmd({"", "", "", "", text});
    // Four empty records of 4 bytes each put the fifth length at offset 16.
    EXPECT_EQ(file.substr(0, 16), kEmpty + kEmpty + kEmpty + kEmpty);
    // Lowest byte first: A0 86 01 00. A reader that took just two of these bytes would find 0x86A0
    // = 34,464.
    EXPECT_EQ(file.substr(16), bytes({0xA0, 0x86, 0x01, 0x00}) + umlauts);
    EXPECT_EQ(decodePmd(file, "a.pmd")[4], text);
}

TEST(PmdCodec, RoundTripsAwkwardTexts) {
    // The codec does not interpret the texts: letters, quotes, line breaks and a zero byte must
    // pass as unchanged as numbers do.
    const std::vector<PmdFields> rows = {
        {"", "", "", "", ""},
        {"Größe", "Ölwechsel", "Übersetzung", "äöüÄÖÜß", "€"},
        {"\xC2\x81", "\xC2\x8D", "\xC2\x8F", "\xC2\x90", "\xC2\x9D"},
        {"abc", "1.5", "12 %", "1,8,1", "-"},
        {"\"Cup\"", "a\tb", "a\r\nb", std::string{'1', '\0', '2'}, " "},
        {std::string(100'000, '9'), "x", std::string(100'000, 'k'), "", "y"},
    };
    for (const PmdFields& fields : rows) {
        // The message shows at most 20 bytes, because one row's first field is 100,000 long.
        EXPECT_EQ(decodePmd(encodePmd(fields), "a.pmd"), fields) << fields[0].substr(0, 20);
    }
}

TEST(PmdCodec, IgnoresBytesAfterTheFifthRecord) {
    // Read as a sixth record, the four FF bytes would be a length of -1 and the file would be
    // refused.
    EXPECT_EQ(decodePmd(kExample2 + bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}), "a.pmd"),
              kExample2Fields);
}

struct MalformedRow {
    const char* why;
    // A view that owns nothing: the bytes must outlive the row, which is why the test keeps them
    // in named strings.
    std::string_view file;
    const char* fault;
};

TEST(PmdCodec, RefusesMalformedFilesNamingFileAndFault) {
    const std::string threeBytes = bytes({1, 0, 0});
    const std::string insideRecord1 = bytes({6, 0, 0, 0, '5', '8'});
    // Record 1 is complete with its single "0"; the four FF bytes after it are -1 as a signed
    // length.
    const std::string negative = bytes({1, 0, 0, 0, '0', 0xFF, 0xFF, 0xFF, 0xFF, '0'});
    const std::string mostNegative = bytes({0, 0, 0, 0x80, '0'});
    // 7F FF FF FF is 2147483647. Adding that to a position in 32 bits would overflow, while
    // comparing it with the 4 bytes left gives the right refusal.
    const std::string huge = bytes({0xFF, 0xFF, 0xFF, 0x7F, '5', '8', '0', '0'});
    std::string oneTooLong = kExample1;
    oneTooLong[0] = 22; // 21 bytes follow
    // Cut from a complete file, so a read past the end would find good bytes.
    const std::string_view example1 = kExample1;
    // In the example, records 1 to 4 fill 20 bytes and record 5 adds 4 + 1. A cut at 20 falls
    // between records, at 22 inside the last length, and at 24 after that length but before its
    // one byte.
    const MalformedRow rows[] = {
        {"empty file", "", "it is empty"},
        {"three bytes", threeBytes, "the length of record 1 is cut off after 3 of its 4 bytes"},
        {"inside record 1", insideRecord1, "record 1 is cut off after 2 of its 6 bytes"},
        {"between records", example1.substr(0, 20), "it ends after record 4 of 5"},
        {"inside the length of record 5", example1.substr(0, 22),
         "the length of record 5 is cut off after 2 of its 4 bytes"},
        {"inside record 5", example1.substr(0, 24), "record 5 is cut off after 0 of its 1 byte"},
        {"negative length", negative, "record 2 has the negative length -1"},
        {"most negative length", mostNegative, "record 1 has the negative length -2147483648"},
        {"largest length", huge, "record 1 is cut off after 4 of its 2147483647 bytes"},
        {"length one more than remains", oneTooLong,
         "record 1 is cut off after 21 of its 22 bytes"},
    };
    const std::string name = "/home/kim/Boote/Außenborder 2.pmd";
    for (const MalformedRow& row : rows) {
        try {
            decodePmd(row.file, name);
            // Reached only when decodePmd returned without throwing.
            ADD_FAILURE() << row.why << ": accepted";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'/home/kim/Boote/Außenborder 2.pmd' is not a prop-motor data file: " +
                          std::string(row.fault))
                << row.why;
        }
    }
}

} // namespace
} // namespace velkaro
