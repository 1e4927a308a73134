// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extended_soft.h"
#include "platform/std_compat.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// The software extended format where there is no x87 unit (WebAssembly, ARM),
// held against the x87's answers that extended_differential_test recorded on
// an x86 machine (VELKARO_DIFF_RECORD): every operation of that file, every
// value bit and every failure flag. VELKARO_DIFF_VECTORS names the file;
// without it there is nothing to hold against and the test is skipped.
namespace velkaro {
namespace {

// Replays a text recording of operations through the soft functions and demands the same answers.
// Each line starts with the kind of operation, which decides how many operands follow and whether
// failure flags end the line. The result is printed in the recording's own notation and compared
// as text, so a difference in a single bit shows. fromHex reads an operand of exactly 21
// characters: four hex digits for sign and exponent, a colon and sixteen for the significand. A
// malformed word fails the test but still yields a value, so the run goes on.
Extended fromHex(const std::string& word) {
    unsigned signExponent = 0;
    unsigned long long significand = 0;
    if (word.size() != 21 ||
        std::sscanf(word.c_str(), "%4X:%16llX", &signExponent, &significand) != 2) {
        ADD_FAILURE() << "not an extended value: " << word;
    }
    return Extended::fromBits(static_cast<std::uint16_t>(signExponent), significand);
}

using Operation = Extended (*)(Extended, Extended);

TEST(ExtendedRecorded, SoftwareAnswersAsTheX87Did) {
    const char* path = std::getenv("VELKARO_DIFF_VECTORS");
    // A variable that is set but empty counts as not set.
    if (path == nullptr || *path == '\0') {
        GTEST_SKIP() << "VELKARO_DIFF_VECTORS names no recording of the x87's answers";
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::map<std::string, Operation> binary = {
        {"add", soft::add}, {"sub", soft::sub}, {"mul", soft::mul}, {"div", soft::div}};
    std::map<std::string, int> counts;
    std::map<std::string, int> mismatches;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, a, b, wanted, flags;
        words >> kind;
        std::string got;
        if (const auto op = binary.find(kind); op != binary.end()) {
            words >> a >> b >> wanted >> flags;
            // The flags are cleared before each operation, so that those read afterwards belong to
            // this line alone.
            soft::flagWord = 0;
            const Extended s = op->second(fromHex(a), fromHex(b));
            // Joining value and flags lets the one comparison at the end of the loop check both.
            wanted += " " + flags;
            char text[40];
            std::snprintf(text, sizeof text, "%04X:%016llX %u", s.signExponent(),
                          static_cast<unsigned long long>(s.significand()),
                          soft::flagWord & soft::kFailures);
            got = text;
        } else if (kind == "double") {
            words >> a >> wanted >> flags;
            wanted += " " + flags;
            soft::flagWord = 0;
            const double s = soft::toDouble(fromHex(a));
            char text[40];
            std::snprintf(text, sizeof text, "%016llX %u",
                          static_cast<unsigned long long>(velkaro::bitCast<std::uint64_t>(s)),
                          soft::flagWord & soft::kFailures);
            got = text;
        } else if (kind == "int64") {
            words >> a >> wanted;
            std::int64_t s = 0;
            // A failed conversion has no number to show; the recording has the word "invalid" in
            // its place.
            got = soft::roundToInt64(fromHex(a), s) ? std::to_string(s) : "invalid";
        } else if (kind == "decimal") {
            words >> a >> wanted;
            const Extended s = soft::parseDecimal(a);
            char text[40];
            std::snprintf(text, sizeof text, "%04X:%016llX", s.signExponent(),
                          static_cast<unsigned long long>(s.significand()));
            got = text;
        } else {
            ADD_FAILURE() << "unknown line: " << line.substr(0, 80);
            continue;
        }
        ++counts[kind];
        // The count is touched only when the answers differ, so a kind without mismatches gets no
        // entry and the map stays empty on success. Only the first ten of a kind are reported; the
        // rest are still counted.
        if (got != wanted && ++mismatches[kind] <= 10) {
            ADD_FAILURE() << kind << " differs for " << line.substr(0, 120) << ": soft " << got;
        }
    }
    for (const auto& [kind, count] : counts) {
        const auto wrong = mismatches.find(kind);
        std::printf("%s: %d operations, %d mismatches\n", kind.c_str(), count,
                    wrong != mismatches.end() ? wrong->second : 0);
    }
    // Four binary kinds and double, int64 and decimal make seven. An empty or cut-off recording
    // fails here instead of passing with nothing compared.
    EXPECT_EQ(counts.size(), 7U) << "a recording has every kind of operation";
    EXPECT_TRUE(mismatches.empty());
}

} // namespace
} // namespace velkaro
