#include "platform/exceptions.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace velkaro {
namespace {

struct ParseRow {
    const char* why;
    const char* text;
    char separator;
    double value;
};

TEST(StrToFloat, AcceptsTheGrammar) {
    const ParseRow rows[] = {
        {"plain integer", "5500", '.', 5500},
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
        EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << row.why;
    }
}

TEST(StrToFloat, RejectsWithTheTextInTheMessage) {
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
    EXPECT_EQ(std::strtod(text, nullptr), 1.0000000000000002);
    EXPECT_EQ(StrToFloat(text, NumberFormat{'.'}), 1.0);
}

struct FormatRow {
    const char* why;
    double value;
    char separator;
    const char* text;
};

TEST(FloatToStr, FormatsLikeTheGeneralFormat) {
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

namespace velkaro {
namespace {

// Sets the locale variables for one test and puts them back after it.
class LocaleEnvironment : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, SeparatorFollowsThePosixOrder) {
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "nothing set";
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), ',') << "LANG";
    ::setenv("LC_NUMERIC", "en_GB.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "LC_NUMERIC before LANG";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), ',') << "LC_ALL before all";
    ::setenv("LC_ALL", "xx_NOWHERE", 1);
    EXPECT_EQ(decimalSeparatorFromEnvironment(), '.') << "unknown locale";
}

} // namespace
} // namespace velkaro
