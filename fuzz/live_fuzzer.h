// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/reading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace velkaro::live {

// Feeds the bytes to one reader line by line, as a recording or a stream
// gives them (state such as the last time or our vessel carries over), and
// holds every reading to what the calculation after it takes: a number, not
// below zero, of a known quantity.
template <class Reader> int readLinesOf(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Reader reader;
    DropCounts drops;
    std::vector<Reading> readings;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        readings.clear();
        reader.read(bytes.substr(start, end - start), readings, drops);
        for (const Reading& reading : readings) {
            if (!std::isfinite(reading.value) || reading.value < 0 ||
                (reading.quantity != Quantity::speedKmh &&
                 reading.quantity != Quantity::engineRpm &&
                 reading.quantity != Quantity::fixQuality && reading.quantity != Quantity::hdop) ||
                (reading.quantity == Quantity::fixQuality &&
                 reading.value > static_cast<double>(FixQuality::rtkFixed))) {
                std::abort();
            }
        }
        start = end + 1;
    }
    return 0;
}

} // namespace velkaro::live
