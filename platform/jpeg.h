#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// A decoded picture: rows of RGB triples, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes
};

// Where decoded rows go, and which: rows first to end - 1 of the picture
// (clipped to it), row y starting at top + y * stride with width RGB triples.
struct RgbRows {
    std::uint8_t* top = nullptr;
    std::size_t stride = 0;
    int first = 0;
    int end = 1 << 30;
};

// Decodes a JPEG file's bytes with libjpeg. Throws Exception with libjpeg's
// message when the bytes are no JPEG picture it can read.
RgbPicture decodeJpeg(std::string_view bytes);

// Decodes straight into the memory that `target(width, height)` provides for
// the whole picture, only the rows it asks for; the other rows are not
// written, and the rows after the last one asked for cost nothing.
//   a 650 x 392 banner, target returns {top, 1952, 103, 288} -> rows 103 to 287
// Throws like decodeJpeg.
void decodeJpegInto(std::string_view bytes,
                    const std::function<RgbRows(int width, int height)>& target);

} // namespace velkaro
