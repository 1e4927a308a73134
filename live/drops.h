// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkaro::live {

// Why a line or a value of the input was dropped. Nothing malformed stops a
// run: it is counted here and shown at the end.
enum class Drop {
    lineTooLong,       // over kMaxLineBytes
    invalidUtf8,       // not UTF-8 (NUL bytes and control characters included)
    badJson,           // not JSON at all
    notADelta,         // JSON, but not a delta object (no "updates" array)
    wrongType,         // a member of the wrong JSON type
    notANumber,        // a value that is no finite number
    outOfRange,        // a negative or absurdly large speed or rpm
    badTimestamp,      // a timestamp that is no ISO-8601 UTC time
    otherVessel,       // a context other than our own vessel
    badChecksum,       // an NMEA sentence whose checksum does not match
    missingChecksum,   // an NMEA sentence without its checksum
    malformedSentence, // wrong fields in a sentence we read
    unknownSentence,   // a sentence (or line) we do not read
    notValid,          // status other than A (no fix, engine data not valid)
    noTime,            // a recording's value before any time was given
    timeWentBack,      // a recording's time earlier than the one before
    late,              // over 2 s later than its source's usual delay (a backlog)
    overLimit,         // of a 17th engine or source: 16 of each are tracked
    arithmetic,        // a value the calculator's arithmetic cannot take
    badFrame,          // a WebSocket frame against the protocol (reserved bits, unknown kind)
};
inline constexpr std::size_t kDropKinds = 20;
inline constexpr std::size_t kMaxLineBytes = 1024 * 1024;

// "bad checksum", "line too long", ...
const char* dropText(Drop);

class DropCounts {
  public:
    void add(Drop drop) { ++counts_[static_cast<std::size_t>(drop)]; }
    std::uint64_t count(Drop drop) const { return counts_[static_cast<std::size_t>(drop)]; }
    std::uint64_t total() const;
    // The kinds seen, in the order above: "bad checksum 2, bad JSON 1"; "none".
    std::string summary() const;

  private:
    std::array<std::uint64_t, kDropKinds> counts_{};
};

// Whether `text` is UTF-8 with no control character but the tab.
bool isCleanUtf8(std::string_view text);

} // namespace velkaro::live
