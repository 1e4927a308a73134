// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/picture_placement.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

// Feeds a table of sizes and flags to placePicture and compares each returned rectangle with the
// expected one. The rows cover scaling, enlargement, centring and truncation, and each carries a
// text that identifies it when it fails.
struct PlacementRow {
    const char* why;
    int w, h, cw, ch;
    bool proportional, center;
    PictureRect expected;
};

TEST(PlacePicture, FollowsTheScalingAndCentringRules) {
    // Scaling follows the tighter side: 500 by 315 in 369 by 225 would be 232 high at full width,
    // so the height decides and the width is 500 * 225 / 315 = 357. Centring halves the leftover
    // space and truncates toward zero: (10 - 13) / 2 gives -1, where rounding down would give -2.
    const PlacementRow rows[] = {
        {"picture 1: own size, centred, cut at top and bottom",
         250,
         350,
         281,
         321,
         false,
         true,
         {15, -14, 250, 350}},
        {"picture 2: square fills the height", 450, 450, 353, 321, true, false, {0, 0, 321, 321}},
        {"picture 3: wide picture limited by the height",
         500,
         315,
         369,
         225,
         true,
         false,
         {0, 0, 357, 225}},
        {"wide picture limited by the width", 400, 100, 200, 200, true, false, {0, 0, 200, 50}},
        {"upright picture fills the height", 100, 200, 300, 300, true, false, {0, 0, 150, 300}},
        {"upright picture limited by the width", 100, 400, 50, 300, true, false, {0, 0, 50, 200}},
        {"small picture is enlarged", 50, 25, 200, 200, true, false, {0, 0, 200, 100}},
        {"sizes are truncated, not rounded", 300, 200, 100, 100, true, false, {0, 0, 100, 66}},
        {"unscaled and not centred stays at the corner",
         250,
         350,
         281,
         321,
         false,
         false,
         {0, 0, 250, 350}},
        {"smaller picture centred, odd space truncated",
         100,
         50,
         281,
         321,
         false,
         true,
         {90, 135, 100, 50}},
        {"negative odd space truncates toward zero", 10, 13, 10, 10, false, true, {0, -1, 10, 13}},
        {"scaled and centred", 400, 100, 200, 200, true, true, {0, 75, 200, 50}},
    };
    for (const PlacementRow& row : rows) {
        // Lasts for one pass of the loop, so a failure names its own row.
        SCOPED_TRACE(row.why);
        EXPECT_EQ(placePicture(row.w, row.h, row.cw, row.ch, row.proportional, row.center),
                  row.expected);
    }
}

} // namespace
} // namespace velkaro
