// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/drops.h"

#include <cstring>

namespace velkaro::live {

// Words and sums the counts of dropped input, and tests whether text is acceptable UTF-8. An
// enumerator's value is its index in the counts, so the order of Drop is also the order of the
// summary, and a new kind needs a case here as well as a larger kDropKinds. The UTF-8 test stands
// apart from the counts: it only answers yes or no, taking plain ASCII eight bytes at a time and
// decoding the rest one character at a time.
const char* dropText(Drop drop) {
    switch (drop) {
    case Drop::lineTooLong:
        return "line too long";
    case Drop::invalidUtf8:
        return "invalid UTF-8";
    case Drop::badJson:
        return "bad JSON";
    case Drop::notADelta:
        return "not a delta";
    case Drop::wrongType:
        return "wrong type";
    case Drop::notANumber:
        return "not a number";
    case Drop::outOfRange:
        return "out of range";
    case Drop::badTimestamp:
        return "bad timestamp";
    case Drop::otherVessel:
        return "other vessel";
    case Drop::badChecksum:
        return "bad checksum";
    case Drop::missingChecksum:
        return "missing checksum";
    case Drop::malformedSentence:
        return "malformed sentence";
    case Drop::unknownSentence:
        return "unknown sentence";
    case Drop::notValid:
        return "not valid";
    case Drop::noTime:
        return "no time yet";
    case Drop::timeWentBack:
        return "time went back";
    case Drop::late:
        return "arrived late";
    case Drop::overLimit:
        return "over 16 engines or sources";
    case Drop::arithmetic:
        return "arithmetic failure";
    case Drop::badFrame:
        return "bad WebSocket frame";
    }
    return "?";
}

std::uint64_t DropCounts::total() const {
    std::uint64_t sum = 0;
    for (const auto count : counts_) {
        sum += count;
    }
    return sum;
}

std::string DropCounts::summary() const {
    std::string text;
    for (std::size_t kind = 0; kind < kDropKinds; ++kind) {
        if (counts_[kind] == 0) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += dropText(static_cast<Drop>(kind));
        text += ' ';
        text += std::to_string(counts_[kind]);
    }
    return text.empty() ? "none" : text;
}

namespace {

// Whether eight bytes are all printable ASCII (no control character, no
// DEL), tested at once: most of a delta is.
bool printableAscii(const unsigned char* bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    std::uint64_t x;
    // Copied because the text may start at any address; reading it through a 64-bit pointer would
    // need alignment.
    std::memcpy(&x, bytes, sizeof x);
    // Turns a DEL byte into zero, which the subtraction of one below then exposes by setting its
    // high bit.
    const std::uint64_t del = x ^ (ones * 0x7F);
    // 0x1F - 0x20 wraps to 0xFF and sets the high bit, while 0x20 gives 0. A borrow can mark a
    // neighbouring byte wrongly, but only when a real hit caused it, so the test of the whole word
    // against zero stays right.
    const std::uint64_t below = (x - ones * 0x20) & ~x & highs; // a byte under 0x20
    const std::uint64_t isDel = (del - ones) & ~del & highs;
    return ((x & highs) | below | isDel) == 0;
}

} // namespace

bool isCleanUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // A failed block is not yet a refusal: it may hold a tab or a longer character, so the
        // code below judges one character and the loop tries eight bytes again from there.
        if (i + 8 <= size && printableAscii(bytes + i)) {
            i += 8;
            continue;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t') || lead == 0x7F) {
                return false;
            }
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms; the check further
        // down therefore needs no case for length 2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        // Keeps the loop below from reading past the end when the last character is cut off.
        if (i + length > size) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
            // sign.
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) ||
            (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    // Empty text gets here at once and passes.
    return true;
}

} // namespace velkaro::live
