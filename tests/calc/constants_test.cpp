// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/constants.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

// Checks that each constant in the table equals what Extended::parseDecimal makes of its decimal
// text, compared in the Extended type with no tolerance; a mismatch prints the decimal.
TEST(FormulaConstants, AreTheDecimalsParsed) {
    struct Row {
        const char* decimal;
        Extended constant;
    } rows[] = {
        {"2.54e0", kInchToCm},
        {"4.2e0", kCupBonusKmh},
        {"1.609e0", kKmPerMile},
        {"1.852e0", kKmPerNauticalMile},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Extended::parseDecimal(row.decimal), row.constant) << row.decimal;
    }
}

} // namespace
} // namespace velkaro
