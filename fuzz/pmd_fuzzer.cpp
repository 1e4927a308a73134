// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/pmd_codec.h"
#include "platform/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Whatever the bytes, decodePmd refuses them with EFileError or gives five
// texts that save and load back unchanged. Since every byte survives the code
// page, saving them also gives back the bytes it read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    velkaro::PmdFields fields;
    try {
        fields = velkaro::decodePmd(file, "fuzz.pmd");
    } catch (const velkaro::EFileError&) {
        return 0;
    }
    const std::string saved = velkaro::encodePmd(fields);
    if (velkaro::decodePmd(saved, "saved.pmd") != fields) {
        std::abort();
    }
    if (saved != file.substr(0, saved.size())) {
        std::abort();
    }
    return 0;
}
