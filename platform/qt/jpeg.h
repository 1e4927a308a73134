// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velkaro {

// Where decoded rows go, and which: rows first to end - 1 of the picture
// (clipped to it), row y starting at top + y * stride with width RGB triples.
struct RgbRows {
    std::uint8_t* top = nullptr;
    std::size_t stride = 0;
    int first = 0;
    int end = 1 << 30;
};

// Decodes a JPEG file's bytes with libjpeg straight into the memory that
// `target(width, height)` provides for the whole picture, only the rows it
// asks for; the other rows are not written, and the rows after the last one
// asked for cost nothing. Throws Exception with libjpeg's message when the
// bytes are no JPEG picture it can read.
//   a 650 x 392 banner, target returns {top, 1952, 103, 288} -> rows 103 to 287
void decodeJpegInto(std::string_view bytes,
                    const std::function<RgbRows(int width, int height)>& target);

} // namespace velkaro
