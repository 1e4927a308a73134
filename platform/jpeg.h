#pragma once

#include <cstdint>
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

// Decodes a JPEG file's bytes with libjpeg. Throws Exception with libjpeg's
// message when the bytes are no JPEG picture it can read.
RgbPicture decodeJpeg(std::string_view bytes);

} // namespace velkaro
