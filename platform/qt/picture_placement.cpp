// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/picture_placement.h"

namespace velkaro {

// Fits the picture along its longer side first, falls back to the other side if that overflows the
// control, then centres the resulting size.
PictureRect placePicture(int w, int h, int cw, int ch, bool proportional, bool center) {
    PictureRect rect{0, 0, w, h};
    // A zero height would divide by zero in the ratio.
    if (proportional && w > 0 && h > 0) {
        const double ratio = static_cast<double>(w) / h;
        if (h < w) {
            rect.width = cw;
            rect.height = static_cast<int>(cw / ratio);
            if (rect.height > ch) {
                rect.height = ch;
                rect.width = static_cast<int>(ratio * ch);
            }
        } else {
            rect.height = ch;
            rect.width = static_cast<int>(ratio * ch);
            // 200 x 400 in 100 x 300 first gives 150 x 300, too wide, so it becomes 100 x 200.
            if (rect.width > cw) {
                rect.width = cw;
                rect.height = static_cast<int>(cw / ratio);
            }
        }
    }
    // Must follow the scaling, since it halves the space left by the final size.
    if (center) {
        // Integer division truncates toward zero, as the placement wants.
        rect.left = (cw - rect.width) / 2;
        rect.top = (ch - rect.height) / 2;
    }
    return rect;
}

} // namespace velkaro
