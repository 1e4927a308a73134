// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velkaro {

struct PictureRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Where a picture of w x h is drawn in a control of cw x ch, relative to the
// control's top-left corner. `proportional` scales it to fit with its aspect
// ratio kept; otherwise it keeps its size. `center` moves the rectangle by half
// the free space (truncated toward zero, so a larger picture moves left or up
// and is clipped by the control).
//   placePicture(250, 350, 281, 321, false, true) -> {15, -14, 250, 350}
//   placePicture(450, 450, 353, 321, true, false) -> {0, 0, 321, 321}
//   placePicture(500, 315, 369, 225, true, false) -> {0, 0, 357, 225}
PictureRect placePicture(int w, int h, int cw, int ch, bool proportional, bool center);

} // namespace velkaro
