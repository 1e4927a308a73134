// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/reading.h"

#include <cstdio>

namespace velkaro::live {

namespace {

// Reads exactly `count` decimal digits from `at`; signs and blanks fail. The length is tested
// before any character is read, so parseIsoTime can ask for a field past the end of a short text.
// After a failure `value` may be unset or hold only the digits so far.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<Time> parseIsoTime(std::string_view text) {
    int year, month, day, hour, minute, second;
    // 20 characters is the shortest valid text: 19 up to the seconds, then "Z". The size test must
    // stay ahead of text[4] and the other fixed positions, which it keeps within the text.
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        text[10] != 'T' || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t micros = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t first = at;
        // The first digit counts tenths of a second, each next one a tenth of that: ".25" gives
        // 200000 + 50000 microseconds. After six digits the scale is 0, so further digits are
        // accepted but add nothing.
        std::int64_t scale = 100000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            micros += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
    }
    int offsetMinutes = 0;
    // Both forms must end the text exactly, so anything after the zone is refused.
    if (at + 1 == text.size() && text[at] == 'Z') {
        // UTC
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') &&
               text[at + 3] == ':') {
        int offsetHours, offsetMins;
        if (!digits(text, at + 1, 2, offsetHours) || !digits(text, at + 4, 2, offsetMins) ||
            offsetHours > 23 || offsetMins > 59) {
            return std::nullopt;
        }
        offsetMinutes = (offsetHours * 60 + offsetMins) * (text[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // 60 seconds for a leap second.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    using namespace std::chrono;
    // The offset is taken off to reach UTC: 15:05 at +02:00 gives minutes(5 - 120), which is
    // 13:05. A negative count of minutes, or second 60, simply carries into the neighbouring hour
    // or day.
    return Time(sys_days(date)) + hours(hour) + minutes(minute - offsetMinutes) + seconds(second) +
           microseconds(micros);
}

std::string isoTime(Time time) {
    using namespace std::chrono;
    // floor, not a cast, so that a time before 1970 still leaves a positive remainder within its
    // day.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const auto millis = duration_cast<milliseconds>(time - day).count();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long long>(millis / 3600000),
                  static_cast<long long>(millis / 60000 % 60),
                  static_cast<long long>(millis / 1000 % 60),
                  static_cast<long long>(millis % 1000));
    return text;
}

const char* fixQualityText(FixQuality quality) {
    switch (quality) {
    case FixQuality::none:
        return "no fix";
    case FixQuality::gnss:
        return "GNSS";
    case FixQuality::differential:
        return "differential";
    case FixQuality::rtkFloat:
        return "RTK float";
    case FixQuality::rtkFixed:
        return "RTK fixed";
    }
    // Reached only by a number outside the enum, which LiveSession::add could produce as it casts
    // a reading's value.
    return "no fix";
}

} // namespace velkaro::live
