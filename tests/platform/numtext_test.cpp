// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace velkaro {
namespace {

// Shared by the accepting and the rejecting tests of StrToFloat. The rejecting test never looks at
// value, so its rows just hold 0 there.
struct ParseRow {
    const char* why;
    const char* text;
    char separator;
    double value;
};

TEST(StrToFloat, AcceptsTheGrammar) {
    // Too small and too large are treated differently: 1e-99999 passes as zero here, while 1e309
    // is among the rejected texts below. An exponent mark without digits counts as exponent zero,
    // but a mantissa needs at least a digit or the separator.
    const ParseRow rows[] = {
        {"plain integer", "5500", '.', 5500},
        {"zero", "0", '.', 0},
        {"leading zeros", "0004500", ',', 4500},
        {"15 digits", "999999999999999", '.', 999999999999999},
        {"16 digits", "1234567890123456", '.', 1234567890123456},
        {"point locale decimal", "2.07", '.', 2.07},
        {"comma locale decimal", "2,07", ',', 2.07},
        {"leading and trailing blanks", "  12.5  ", '.', 12.5},
        {"plus sign", "+3", '.', 3},
        {"minus sign", "-3", '.', -3},
        {"separator alone is zero", ".", '.', 0},
        {"sign and separator", "-.", '.', -0.0},
        {"no integer digits", ",5", ',', 0.5},
        {"no fraction digits", "7.", '.', 7},
        {"exponent", "5.5e3", '.', 5500},
        {"capital exponent with sign", "25E-1", '.', 2.5},
        {"exponent without digits counts as zero", "1e", '.', 1},
        {"exponent sign without digits", "1e+", '.', 1},
        {"separator before exponent", ".e5", '.', 0},
        {"huge exponent of zero", "0e99999999999999999999", '.', 0},
        {"underflow passes as zero", "1e-99999", '.', 0},
        {"largest double", "1.7976931348623157e308", '.', 1.7976931348623157e308},
        {"smallest subnormal", "4.9406564584124654e-324", '.', 4.9406564584124654e-324},
        {"many leading zeros in exponent", "1e0000000000000000000002", '.', 100},
    };
    for (const ParseRow& row : rows) {
        const double value = StrToFloat(row.text, NumberFormat{row.separator});
        EXPECT_EQ(value, row.value) << row.why;
        // 0.0 and -0.0 compare equal, so the sign is checked separately. Without this line the row
        // "-." would pass even if the minus were lost.
        EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << row.why;
    }
}

TEST(StrToFloat, RejectsWithTheTextInTheMessage) {
    // The same text can be good or bad depending on the separator: "1.5" is refused under a comma
    // and "1,5" under a point, so neither is quietly read as the other. 1.7976931348623159e308 has
    // the same exponent as the largest double but lies past the halfway point above it, so
    // rounding overflows.
    const ParseRow rows[] = {
        {"empty", "", '.', 0},
        {"blanks only", "   ", '.', 0},
        {"sign only", "+", '.', 0},
        {"minus only", "-", '.', 0},
        {"exponent without mantissa", "E5", '.', 0},
        {"comma locale rejects point", "1.5", ',', 0},
        {"point locale rejects comma", "1,5", '.', 0},
        {"thousands separator", "1,000.5", '.', 0},
        {"letters", "abc", '.', 0},
        {"digits then a letter", "4500x", '.', 0},
        {"tab is not a blank", "\t5", '.', 0},
        {"blank inside", "1 5", '.', 0},
        {"two signs", "--5", '.', 0},
        {"beyond the double range", "1e309", '.', 0},
        {"rounds beyond the double range", "1.7976931348623159e308", '.', 0},
        {"beyond the extended range", "1e99999", '.', 0},
        {"infinity is no number", "inf", '.', 0},
        {"hex is no number", "0x10", '.', 0},
    };
    for (const ParseRow& row : rows) {
        try {
            StrToFloat(row.text, NumberFormat{row.separator});
            ADD_FAILURE() << row.why << ": accepted";
        } catch (const EConvertError& e) {
            // The message quotes the text exactly as it came in, blanks and tab included. An
            // exception of another type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(row.text) + "' is not a valid floating point value")
                << row.why;
        }
    }
}

TEST(StrToFloat, RoundsThroughTheExtendedFormat) {
    // 1 + 2^-53 + 2^-78: correctly rounded to double it is 1 + 2^-52, but the
    // extended format first drops the 2^-78, leaving a tie that goes to even.
    const char* text = "1.00000000000000011102230246251565735626220703125"
                       "0000000000000000000000000000000000000000000000000"
                       "33087224502121106e0";
    // strtod rounds once and lands on 1 + 2^-52, which proves that the text really lies above the
    // tie. StrToFloat rounds to 64 bits first, where the spacing next to 1 is 2^-63 and 2^-78
    // vanishes; the remaining tie between 1 and 1 + 2^-52 goes to the even 1.
    EXPECT_EQ(std::strtod(text, nullptr), 1.0000000000000002);
    EXPECT_EQ(StrToFloat(text, NumberFormat{'.'}), 1.0);
}

// Texts of at most 19 significant digits and a decimal exponent within 27
// are read with one extended operation, whole numbers up to 2^53 with none;
// the rows sit on both sides of those bounds. Expected values: the exact
// decimal rounded to a 64-bit significand, then to 53 bits, ties to even
// (worked out with exact rational arithmetic).
TEST(StrToFloat, ShortAndLongTextsRoundAlike) {
    // Hex literals state all 53 bits of the expected double, so the expectation does not depend on
    // how a compiler reads decimals. For example, 9007199254740993 is 2^53 + 1, halfway between
    // 2^53 and 2^53 + 2, and goes to the even 2^53; 9007199254740995 goes up to 2^53 + 4, written
    // 0x1.0000000000002p+53. The digits and the point count together: 1.5e-27 is 15 times 10^-28,
    // and so lies just past the bound of 27.
    const ParseRow rows[] = {
        {"19 digits", "1234567890123456789", '.', 0x1.12210f47de981p+60},
        {"20 digits", "12345678901234567891", '.', 0x1.56a95319d63e1p+63},
        {"19 nines, above 2^63", "9999999999999999999", '.', 0x1.158e460913d00p+63},
        {"20 nines, beyond 64 bits", "99999999999999999999", '.', 0x1.5af1d78b58c40p+66},
        {"2^64 + 1", "18446744073709551617", '.', 0x1p+64},
        {"2^63 + 1 drops the one", "9223372036854775809", '.', 0x1p+63},
        {"leading zeros are not significant", "000000000000000000001", '.', 1},
        {"trailing zeros are not significant", "1234567890123456789000000", '.',
         0x1.056e0f36a6444p+80},
        {"zeros on both sides", "00012345678901234567890000e-20", '.', 0x1.edd3c07fb4c99p+6},
        {"fraction zeros count in the exponent", "0.000000001234567890123456789", '.',
         0x1.535afdf5ae86ep-30},
        {"exponent 27", "1E27", '.', 0x1.9d971e4fe8402p+89},
        {"exponent 28", "1e28", '.', 0x1.027e72f1f1281p+93},
        {"exponent -27", "1e-27", '.', 0x1.3ce9a36f23c10p-90},
        {"exponent -28", "0.0000000000000000000000000001", '.', 0x1.fb0f6be506019p-94},
        {"fraction digit takes the exponent to -28", "1.5e-27", '.', 0x1.db5e7526b5a18p-90},
        {"19 digits times 10^8", "1234567890123456789e8", '.', 0x1.987bf7c563caap+86},
        {"19 digits times 10^9", "1234567890123456789e9", '.', 0x1.fe9af5b6bcbd5p+89},
        {"19 digits over 10^27", "1234567890123456789e-27", '.', 0x1.535afdf5ae86ep-30},
        {"19 digits over 10^28", "1234567890123456789e-28", '.', 0x1.0f7bfe5e2538bp-33},
        {"20 digits over 10^27", "12345678901234567890e-27", '.', 0x1.a831bd731a289p-27},
        {"tie goes to even, down", "9007199254740993", '.', 0x1p+53},
        {"tie goes to even, up", "9007199254740995", '.', 0x1.0000000000002p+53},
        {"whole number at 2^53", "9007199254740992", '.', 0x1p+53},
        {"2^53 + 2 is a double too", "9007199254740994", '.', 0x1.0000000000001p+53},
        {"2^53 + 1 written with an exponent", "900719925474099.3e1", '.', 0x1p+53},
        {"whole number times 10^15", "9e15", '.', 9e15},
        {"whole number times 10^16", "9e16", '.', 9e16},
        {"2^53 + 1 as digits times 10^15", "9.007199254740993e15", '.', 0x1p+53},
        {"rounds twice when divided", "8,659835093474094876E-9", ',', 0x1.298cb70ccec32p-27},
        {"rounds twice when multiplied", "883713778607396630.5e18", '.', 0x1.5464e80b0c08cp+119},
        {"rounds twice with 17 digits", "54743023385736059e15", '.', 0x1.597a1fcf00fecp+105},
        {"a decimal without a double", "2,07", ',', 0x1.08f5c28f5c28fp+1},
        {"negative fraction", "-0,5", ',', -0.5},
        {"signed exponent and separator", "+1,25E+2", ',', 125},
        {"negative zero", "-0", '.', -0.0},
        {"negative zero with exponent", "-0e30", '.', -0.0},
        {"negative with blanks", "  -1234567890123456789e-27 ", '.', -0x1.535afdf5ae86ep-30},
    };
    for (const ParseRow& row : rows) {
        const double value = StrToFloat(row.text, NumberFormat{row.separator});
        // The comparison has no tolerance, so a result that is wrong only in the last bit fails. A
        // change to the short path or the long path must keep the double rounding exactly.
        EXPECT_EQ(value, row.value) << row.why;
        EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << row.why;
    }
}

// The reverse of ParseRow: value goes in and text is the expected output, with the separator it
// should contain.
struct FormatRow {
    const char* why;
    double value;
    char separator;
    const char* text;
};

TEST(FloatToStr, FormatsLikeTheGeneralFormat) {
    // Fixed notation covers sizes from 0.0001 to below 1e15, scientific the rest, with at most 15
    // significant digits and no trailing zeros. The form depends on the rounded value:
    // 999999999999999.9 is below 1e15 but becomes 1000000000000000 at 15 digits, and so prints as
    // 1E15. The exponent has neither a plus sign nor padding. Unlike StrToFloat, which keeps the
    // sign of "-0", formatting drops it.
    const FormatRow rows[] = {
        {"zero", 0.0, '.', "0"},
        {"negative zero", -0.0, '.', "0"},
        {"integer", 9.0, '.', "9"},
        {"trailing zeros dropped", 54.7, '.', "54.7"},
        {"comma separator", 54.7, ',', "54,7"},
        {"below one gets a zero", 0.25, '.', "0.25"},
        {"negative", -17.6, '.', "-17.6"},
        {"15 significant digits", 1.0 / 3.0, '.', "0.333333333333333"},
        {"rounds at the 15th digit", 2.0 / 3.0, '.', "0.666666666666667"},
        {"double noise is hidden", 0.1 + 0.2, '.', "0.3"},
        {"smallest fixed", 0.0001, '.', "0.0001"},
        {"below 0.0001 is scientific", 0.00009, '.', "9E-5"},
        {"scientific with digits", 0.000012345, ',', "1,2345E-5"},
        {"15 integer digits stay fixed", 999999999999999.0, '.', "999999999999999"},
        {"16 integer digits are scientific", 1e15, '.', "1E15"},
        {"rounding carries into 16 digits", 999999999999999.9, '.', "1E15"},
        {"large", 1e20, '.', "1E20"},
        {"largest double", 1.7976931348623157e308, '.', "1.79769313486232E308"},
        {"smallest subnormal", 4.9406564584124654e-324, '.', "4.94065645841247E-324"},
        {"negative scientific", -2.5e-7, '.', "-2.5E-7"},
    };
    for (const FormatRow& row : rows) {
        EXPECT_EQ(FloatToStr(row.value, NumberFormat{row.separator}), row.text) << row.why;
    }
}

// Sizes from 0.0001 to below 1e15 are formatted in integers; ties at the
// 15th digit go to even. Expected texts: the exact binary value rounded to 15
// significant digits by hand (decimal arithmetic).
TEST(FloatToStr, RoundsTheFifteenthDigitHalfToEven) {
    // A tie needs a binary value that ends exactly in a 5 after the 15th digit. 0x1.99bp-4 is
    // 0.1000213623046875: the 15 digits end in 7, which is odd, so the result ends in 688.
    // 0x1.a8p-14 is 0.0001010894775390625: its 15 digits end in the even 2 and stay. A carry can
    // also change the number of digits: 0x1.6bcc41e8fffffp+46 is just under 1e14 and prints with
    // 15 integer digits, still in fixed notation.
    const FormatRow rows[] = {
        {"tie kept even below one", 0x1.99bp-4, '.', "0.100021362304688"},
        {"tie rounds up to even", 123456789012345.5, '.', "123456789012346"},
        {"tie rounds down to even", 123456789012344.5, '.', "123456789012344"},
        {"tie at the smallest fixed size stays", 0x1.a8p-14, ',', "0,000101089477539062"},
        {"tie at the smallest fixed size rounds up", 0x1.b8p-14, '.', "0.000104904174804688"},
        {"tie carries into 16 digits", 999999999999999.5, '.', "1E15"},
        {"just below 1e15", 0x1.c6bf52633ffffp+49, '.', "1E15"},
        {"tie below 1e15 stays", 999999999999998.5, '.', "999999999999998"},
        {"carry into the next power inside the range", 0x1.6bcc41e8fffffp+46, '.',
         "100000000000000"},
        {"1e14", 1e14, '.', "100000000000000"},
        {"just below 0.0001 rounds into fixed", 0x1.a36e2eb1c432cp-14, '.', "0.0001"},
        {"negative just above 0.0001", -0x1.a36e2eb1c4330p-14, '.', "-0.0001"},
        {"just below 0.1", 0x1.9999999999999p-4, '.', "0.1"},
        {"just below 0.001", 0x1.0624dd2f1a9fcp-10, '.', "0.001"},
        {"an exact binary fraction", 0x1p-13, '.', "0.0001220703125"},
        {"15 digits below 0.001", 0x1.02e85be180b74p-13, '.', "0.000123456789012346"},
        {"15 integer digits", 123456789012345.0, '.', "123456789012345"},
        {"negative integer", -5500.0, '.', "-5500"},
        {"one", 1.0, '.', "1"},
        {"just above one", 0x1.0000000000001p+0, '.', "1"},
        {"whole with trailing zeros", 4500.0, ',', "4500"},
        {"negative 15 integer digits", -999999999999999.0, '.', "-999999999999999"},
        {"whole 2^53 is scientific", 0x1p+53, '.', "9.00719925474099E15"},
        {"a speed", 79.21, ',', "79,21"},
        {"last bit hidden", 0x1.3333333333334p-2, '.', "0.3"},
    };
    for (const FormatRow& row : rows) {
        // A failure here in a single row usually means that a tie or a carry is handled wrongly,
        // since ordinary values are covered by the test above.
        EXPECT_EQ(FloatToStr(row.value, NumberFormat{row.separator}), row.text) << row.why;
    }
}

// The last character decides, by its code compared with that of the point (0x2E). "!" is 0x21 and
// ")" is 0x29, both below, so nothing is added; "0" is 0x30 and gets a full stop, as letters do. A
// text that already ends in a point gets no second one, and an empty text has no last character
// and stays empty.
TEST(ErrorBoxText, AddsFullStopAfterCharactersAbovePoint) {
    EXPECT_EQ(errorBoxText("Floating point overflow"), "Floating point overflow.");
    EXPECT_EQ(errorBoxText("Cannot open file /tmp/a.pmd"), "Cannot open file /tmp/a.pmd.");
    EXPECT_EQ(errorBoxText("Done."), "Done.");
    EXPECT_EQ(errorBoxText("Wait!"), "Wait!");
    EXPECT_EQ(errorBoxText("(x)"), "(x)");
    EXPECT_EQ(errorBoxText("0"), "0.");
    EXPECT_EQ(errorBoxText("Größe"), "Größe.");
    EXPECT_EQ(errorBoxText(""), "");
}

} // namespace
} // namespace velkaro

// The Windows build reads the user's locale from the system, not from
// variables; its test runs the CLI under Wine with the locale set.
#ifndef _WIN32
namespace velkaro {
namespace {

// Sets the locale variables for one test and puts them back after it.
class LocaleEnvironment : public testing::Test {
  protected:
    // The test has to start with none of the three variables set, whatever the user's own
    // environment holds; otherwise the first check would depend on the machine.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv need not stay
            // valid once the environment changes. nullopt marks a variable that was not set, which
            // is different from one set to an empty text.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Runs after a failed check too, so later tests in the same process see the user's variables
    // again.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was missing before is removed, not set to an empty text.
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }
    // The names are string literals, so the pointers that saved_ keeps to them stay valid until
    // TearDown.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The steps build on each other and cannot be reordered: each sets a variable that ranks above the
// earlier ones, which stay set. The separator changes with each step, from point to comma, back to
// point and to comma again, so a variable read in the wrong order shows up at once.
TEST_F(LocaleEnvironment, SeparatorFollowsThePosixOrder) {
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "nothing set";
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), ',') << "LANG";
    ::setenv("LC_NUMERIC", "en_GB.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "LC_NUMERIC before LANG";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), ',') << "LC_ALL before all";
    ::setenv("LC_ALL", "xx_NOWHERE", 1);
    // The unknown name replaces the French one in LC_ALL. The answer must be the point, not the
    // comma left from the check before or the one that LANG still asks for.
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "unknown locale";
}

} // namespace
} // namespace velkaro
#endif
