// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile/pmd_codec.h"

#include "datafile/cp1252.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace velkaro {
namespace {

// Turns five texts into length-prefixed records and back. Encoding converts each text to the code
// page and puts its byte count in front; decoding pulls count and text in turn from a PmdSource
// and checks each before using it. The overload for bytes in memory wraps them in such a source,
// so both inputs go through the same checks. Decoding returns all five texts or throws, never a
// partial set.
constexpr std::size_t kCountSize = 4;

void appendCount(std::string& file, std::uint32_t count) {
    for (std::size_t i = 0; i < kCountSize; ++i) {
        // Lowest byte first, whatever the machine's byte order: 300 (0x12C) becomes 2C 01 00 00.
        file += static_cast<char>((count >> (8 * i)) & 0xFF);
    }
}

std::int32_t readCount(std::string_view bytes) {
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < kCountSize; ++i) {
        // The cast to unsigned char keeps a byte such as 0xF6 at 246; as a signed char it would be
        // negative and spoil the higher bits.
        count |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    // Two's complement by definition since C++20, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(count);
}

std::string bytesOf(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

std::string encodePmd(const PmdFields& fields) {
    std::string file;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Converted before it is measured, because the sizes differ: "ö" is two bytes in UTF-8 but
        // one in the file.
        const std::string text = encodeCp1252(fields[i]);
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            throw EFileError("The text of Edit" + std::to_string(i + 1) +
                             " is too long for a prop-motor data file");
        }
        appendCount(file, static_cast<std::uint32_t>(text.size()));
        file += text;
    }
    return file;
}

PmdFields decodePmd(PmdSource& source, const std::string& fileName) {
    const auto refused = [&fileName](const std::string& fault) {
        return EFileError("'" + fileName + "' is not a prop-motor data file: " + fault);
    };
    if (source.remaining() == 0) {
        throw refused("it is empty");
    }
    PmdFields fields;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const std::string record = std::to_string(index + 1);
        const std::size_t left = source.remaining();
        if (left == 0) {
            // At this point index equals the number of records read whole, so it needs no adding
            // of one.
            throw refused("it ends after record " + std::to_string(index) + " of 5");
        }
        // Asks for no more than is left, so a file ending inside a count yields 1 to 3 bytes and
        // the message can tell how many.
        const std::string countBytes = source.read(std::min(left, kCountSize));
        if (countBytes.size() < kCountSize) {
            throw refused("the length of record " + record + " is cut off after " +
                          std::to_string(countBytes.size()) + " of its 4 bytes");
        }
        const std::int32_t count = readCount(countBytes);
        // Must come before the cast to size_t, which would turn -1 into a huge length.
        if (count < 0) {
            throw refused("record " + record + " has the negative length " + std::to_string(count));
        }
        const auto length = static_cast<std::size_t>(count);
        // Compared before reading, so a false count costs no memory: a count of 7 with 3 bytes
        // left is refused as cut off after 3 of its 7 bytes.
        if (length > source.remaining()) {
            throw refused("record " + record + " is cut off after " +
                          std::to_string(source.remaining()) + " of its " + bytesOf(length));
        }
        const std::string text = source.read(length);
        // The source may still deliver less than remaining() promised, as when a file shrinks
        // during reading.
        if (text.size() < length) {
            throw refused("record " + record + " is cut off after " + std::to_string(text.size()) +
                          " of its " + bytesOf(length));
        }
        fields[index] = decodeCp1252(text);
    }
    return fields;
}

PmdFields decodePmd(std::string_view bytes, const std::string& fileName) {
    class Bytes final : public PmdSource {
      public:
        explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
        std::size_t remaining() const override { return bytes_.size(); }
        std::string read(std::size_t count) override {
            // substr shortens the count to what is left, so remove_prefix never gets more than the
            // view holds.
            const std::string_view taken = bytes_.substr(0, count);
            bytes_.remove_prefix(taken.size());
            return std::string(taken);
        }

      private:
        std::string_view bytes_;
    } source(bytes);
    return decodePmd(source, fileName);
}

} // namespace velkaro
