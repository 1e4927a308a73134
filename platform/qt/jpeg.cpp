// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/jpeg.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace velkaro {

namespace {

// libjpeg reports fatal errors through a callback that must not return; the
// jump brings control back to decodeJpegInto, which throws from there (throwing
// through libjpeg's C frames would skip its cleanup).
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

} // namespace

void decodeJpegInto(std::string_view bytes,
                    const std::function<RgbRows(int width, int height)>& target) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatalError;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        throw Exception(std::string("Cannot decode picture: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const RgbRows out =
        target(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    const JDIMENSION first = static_cast<JDIMENSION>(std::max(out.first, 0));
    const JDIMENSION end =
        std::min(static_cast<JDIMENSION>(std::max(out.end, 0)), info.output_height);
    if (first < end && first > 0) {
        // Skipped rows are entropy-decoded only; the rows after them come out
        // as in a full decode.
        jpeg_skip_scanlines(&info, first);
    }
    while (first < end && info.output_scanline < end) {
        JSAMPROW row = out.top + out.stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (info.output_scanline == info.output_height) {
        jpeg_finish_decompress(&info);
    } else {
        // Ending early is allowed: abort frees the decoder without reading the rest.
        jpeg_abort_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
}

} // namespace velkaro
