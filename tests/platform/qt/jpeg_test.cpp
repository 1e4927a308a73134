// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"
#include "platform/qt/jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace velkaro {
namespace {

// The path is fixed at build time, so the working directory does not matter. A picture that cannot
// be opened gives an empty string, which the decoder is expected to refuse.
std::string banner() {
    std::ifstream file(VELKARO_SOURCE_DIR "/resources/banner.jpg", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The whole picture, rows of RGB triples without padding.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Serves as the reference for the band test: it asks for rows 0 to height, with no gap between
// them.
RgbPicture decodeWhole(std::string_view bytes) {
    RgbPicture picture;
    // The size is known only once the decoder calls back, so the memory is made inside the
    // callback. The pointer handed over must stay valid until decoding ends; nothing resizes rgb
    // after that.
    decodeJpegInto(bytes, [&picture](int width, int height) {
        picture.width = width;
        picture.height = height;
        const std::size_t stride = static_cast<std::size_t>(width) * 3;
        picture.rgb.resize(stride * static_cast<std::size_t>(height));
        return RgbRows{picture.rgb.data(), stride, 0, height};
    });
    return picture;
}

// Both ranges include the first row and exclude the end. They differ only where the request runs
// past the picture: 390 to 500 becomes 390 to 392.
struct BandRow {
    const char* why;
    int first, end;               // asked for
    int decodedFirst, decodedEnd; // written
};

TEST(DecodeJpegInto, WritesOnlyTheRowsAskedForAsAFullDecodeHasThem) {
    const std::string bytes = banner();
    const RgbPicture whole = decodeWhole(bytes);
    ASSERT_EQ(whole.width, 650);
    ASSERT_EQ(whole.height, 392);
    const std::size_t stride = 650 * 3 + 2; // padded, as an image's rows are
    const BandRow rows[] = {
        {"the banner's shown rows", 103, 288, 103, 288},
        {"from the top", 0, 17, 0, 17},
        {"to the bottom", 380, 392, 380, 392},
        {"past the bottom is clipped", 390, 500, 390, 392},
        {"an odd row inside a block pair", 7, 8, 7, 8},
        {"nothing", 200, 200, 200, 200},
    };
    for (const BandRow& row : rows) {
        SCOPED_TRACE(row.why);
        // Filled with a marker byte, so that a row the decoder should have left alone shows any
        // write, even in its two padding bytes.
        std::vector<std::uint8_t> memory(stride * 392, 0xAB);
        decodeJpegInto(bytes, [&](int width, int height) {
            // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
            // callback has to return one.
            EXPECT_EQ(width, 650);
            EXPECT_EQ(height, 392);
            // The pointer is that of the picture's row 0, not of the first row asked for: row 103
            // is written at 103 times the stride.
            return RgbRows{memory.data(), stride, row.first, row.end};
        });
        for (int y = 0; y < 392; ++y) {
            const std::uint8_t* got = memory.data() + stride * static_cast<std::size_t>(y);
            const bool written = y >= row.decodedFirst && y < row.decodedEnd;
            if (written) {
                ASSERT_TRUE(std::equal(got, got + 650 * 3, whole.rgb.data() + 650 * 3 * y))
                    << "row " << y;
            } else {
                ASSERT_TRUE(std::all_of(got, got + stride, [](auto b) { return b == 0xAB; }))
                    << "row " << y;
            }
        }
    }
}

TEST(DecodeJpegInto, RefusesBytesThatAreNoPicture) {
    // The first 100 bytes of a real picture start correctly but end long before the image does, so
    // the refusal cannot rest on the opening bytes alone.
    const std::string cut = banner().substr(0, 100);
    for (const std::string& bytes : {std::string(), std::string("GIF89a"), cut}) {
        EXPECT_THROW(decodeWhole(bytes), Exception) << bytes.size() << " bytes";
    }
}

} // namespace
} // namespace velkaro
