// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/live_fuzzer.h"
#include "live/signalk.h"

// Signal K deltas, one a line: whatever the bytes, no crash, no undefined
// behaviour, and every reading a usable number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velkaro::live::readLinesOf<velkaro::live::SignalKReader>(data, size);
}
