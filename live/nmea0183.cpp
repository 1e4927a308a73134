// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/nmea0183.h"

#include "calc/units.h"
#include "platform/std_compat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace velkaro::live {

namespace {

// Turns one NMEA 0183 line at a time into readings of speed, engine revolutions, fix quality and
// HDOP, or counts why it was dropped. Nmea0183Reader::read checks the line's length, text and
// checksum, splits it at the commas and looks up the decoder in kSentences by the three-letter id.
// The decoder works on a Sentence, which refers to the caller's readings and drop counts and to
// the reader's time_. Only RMC and ZDA set that time; the other sentences carry the last one set,
// or none before the first, so the order of the lines matters.
constexpr double kMaxKnots = 200;
// 200 knots are 370.4 km/h, so a VTG speed meets about the same limit in either unit.
constexpr double kMaxKmh = 370;
constexpr double kMaxRpm = 60000;
constexpr double kMaxHdop = 99.99;

// Keeps empty fields, so that positions stay fixed: "a,,b" gives three fields and "a," gives two.
// Even an empty body gives one empty field, so fields[0] exists. The views point into the line and
// are good only as long as it is.
std::vector<std::string_view> splitFields(std::string_view body) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = body.find(',', start);
        // For the last field `comma` is npos, and substr cuts the overlong count at the end of the
        // body.
        fields.push_back(body.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A plain decimal "12.5" or "-3": no exponent, no blanks.
std::optional<double> decimal(std::string_view field) {
    // The character test keeps out "inf", "nan" and "1e5", which a number parser may accept.
    if (field.empty() || field.find_first_not_of("0123456789.-") != std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = fromChars(field.data(), field.data() + field.size(), value);
    // The whole field must be used up: "1.2.3" and "5-3" pass the character test but stop the
    // parser early, and are refused here.
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// On false `value` is left unset, so callers join the calls with || and read their numbers only
// when each has succeeded.
bool twoDigits(std::string_view field, std::size_t at, int& value) {
    if (at + 2 > field.size() || field[at] < '0' || field[at] > '9' || field[at + 1] < '0' ||
        field[at + 1] > '9') {
        return false;
    }
    value = (field[at] - '0') * 10 + (field[at + 1] - '0');
    return true;
}

// "hhmmss" or "hhmmss.ss" on a date.
std::optional<Time> timeOfDay(std::chrono::year_month_day date, std::string_view field) {
    int hour, minute, second;
    // date.ok() is the calendar check for both date readers, which build a 31 February without
    // complaint. Second 60 is let through for a leap second; as the parts are added up, 23:59:60
    // becomes 00:00:00 of the next day.
    if (!date.ok() || !twoDigits(field, 0, hour) || !twoDigits(field, 2, minute) ||
        !twoDigits(field, 4, second) || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::int64_t micros = 0;
    if (field.size() > 6) {
        // A point with no digit after it, as in "123519.", is malformed.
        if (field[6] != '.' || field.size() == 7) {
            return std::nullopt;
        }
        // The first decimal is worth 100000 microseconds: ".25" gives 2 * 100000 + 5 * 10000 =
        // 250000. After six decimals the scale is 0, so further digits are still checked but add
        // nothing.
        std::int64_t scale = 100000;
        for (std::size_t i = 7; i < field.size(); ++i) {
            if (field[i] < '0' || field[i] > '9') {
                return std::nullopt;
            }
            micros += (field[i] - '0') * scale;
            scale /= 10;
        }
    }
    using namespace std::chrono;
    return Time(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) +
           microseconds(micros);
}

// RMC's "ddmmyy": the years 1980 to 2079, as GPS receivers read them.
std::optional<std::chrono::year_month_day> rmcDate(std::string_view field) {
    int day, month, year;
    if (field.size() != 6 || !twoDigits(field, 0, day) || !twoDigits(field, 2, month) ||
        !twoDigits(field, 4, year)) {
        return std::nullopt;
    }
    // "230394" gives 23 March 1994, as 94 is not below 80; "230326" gives 2026. Whether the day
    // exists is left to timeOfDay.
    return std::chrono::year_month_day{std::chrono::year(year < 80 ? 2000 + year : 1900 + year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day))};
}

// Each field must have its full width, so "7" for a day is refused where "07" is taken. The year
// is read as two pairs: "2026" is 20 * 100 + 26.
std::optional<std::chrono::year_month_day> zdaDate(std::string_view day, std::string_view month,
                                                   std::string_view year) {
    int d, m, century, rest;
    if (day.size() != 2 || month.size() != 2 || year.size() != 4 || !twoDigits(day, 0, d) ||
        !twoDigits(month, 0, m) || !twoDigits(year, 0, century) || !twoDigits(year, 2, rest)) {
        return std::nullopt;
    }
    return std::chrono::year_month_day{std::chrono::year(century * 100 + rest),
                                       std::chrono::month(static_cast<unsigned>(m)),
                                       std::chrono::day(static_cast<unsigned>(d))};
}

// GGA's quality digit: 0 none, 1 GPS, 2 DGPS, 3 PPS, 4 RTK fixed, 5 RTK
// float; 6 estimated, 7 manual and 8 simulated are no measured fix.
FixQuality ggaQuality(int digit) {
    switch (digit) {
    case 1:
        return FixQuality::gnss;
    case 2:
    case 3:
        return FixQuality::differential;
    case 4:
        return FixQuality::rtkFixed;
    case 5:
        return FixQuality::rtkFloat;
    // Takes 0 and 6 to 8; decodeGga lets no digit above 8 get here.
    default:
        return FixQuality::none;
    }
}

// RMC's mode (NMEA 2.3 on): A autonomous, D differential, P precise, F RTK
// float, R RTK fixed; E estimated, M manual, S simulated. Nothing for an
// empty or unknown field, and for N, whose speed is dropped anyway.
std::optional<FixQuality> rmcModeQuality(std::string_view mode) {
    // No value and FixQuality::none differ for decodeRmc: without a value it adds no quality
    // reading, while none is passed on as a reading.
    if (mode.size() != 1) {
        return std::nullopt;
    }
    switch (mode[0]) {
    case 'A':
        return FixQuality::gnss;
    case 'D':
    case 'P':
        return FixQuality::differential;
    case 'F':
        return FixQuality::rtkFloat;
    case 'R':
        return FixQuality::rtkFixed;
    case 'E':
    case 'M':
    case 'S':
        return FixQuality::none;
    default:
        return std::nullopt;
    }
}

// A sentence with a known id, its checksum right and its fields split
// (the address first); a decoder adds its readings or counts a drop.
struct Sentence {
    const std::vector<std::string_view>& fields;
    std::string source;        // "nmea0183." and the talker
    // Refers to the reader's own time_, so a decoder that assigns it also dates the sentences that
    // follow.
    std::optional<Time>& time; // of the last RMC or ZDA
    std::vector<Reading>& readings;
    DropCounts& drops;

    // Takes the result of a conversion that may fail, and counts a missing one as an arithmetic
    // drop. The range is checked by the callers, in the unit that was sent.
    void speed(std::optional<double> kmh) {
        if (!kmh) {
            drops.add(Drop::arithmetic);
            return;
        }
        readings.push_back({Quantity::speedKmh, *kmh, {}, source, time, false});
    }
};

void decodeRmc(Sentence& s) {
    const auto& fields = s.fields;
    // The time of day needs its date, so a bad date field makes the whole sentence malformed, even
    // when the speed is readable.
    const auto date = rmcDate(fields[9]);
    const auto time = date ? timeOfDay(*date, fields[1]) : std::nullopt;
    const auto knots = decimal(fields[7]);
    if (!time || !knots) {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    // Set before the validity test: a receiver without a valid fix still moves the time on for
    // later sentences.
    s.time = time;
    // Status A, and from NMEA 2.3 on a mode other than N (not valid).
    if (fields[2] != "A" || (fields.size() > 12 && fields[12] == "N")) {
        s.drops.add(Drop::notValid);
        return;
    }
    // Comes after the validity test, so an absurd speed in a sentence marked not valid counts as
    // notValid.
    if (*knots < 0 || *knots > kMaxKnots) {
        s.drops.add(Drop::outOfRange);
        return;
    }
    // The mode is the thirteenth field, absent from older sentences that kSentences still lets
    // through, hence the size test. The quality goes into the list ahead of the speed it belongs
    // to.
    if (fields.size() > 12) {
        if (const auto quality = rmcModeQuality(fields[12])) {
            s.readings.push_back(
                {Quantity::fixQuality, static_cast<double>(*quality), {}, s.source, s.time, false});
        }
    }
    s.speed(kmhFromKnots(*knots));
}

void decodeVtg(Sentence& s) {
    const auto& fields = s.fields;
    // The unit letters confirm the layout before fields 5 and 7 are taken as knots and km/h.
    if (fields[6] != "N" || fields[8] != "K") {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    // Tested before the numbers are parsed, so a not valid sentence with empty speeds counts as
    // notValid and not as malformed.
    if (fields.size() > 9 && fields[9] == "N") {
        s.drops.add(Drop::notValid);
        return;
    }
    // The km/h field wins when it holds anything, which spares a conversion. If it is garbled the
    // sentence is malformed; the knots are used only when it is empty.
    const bool inKmh = !fields[7].empty();
    const auto value = decimal(inKmh ? fields[7] : fields[5]);
    if (!value) {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    // The limit follows the unit chosen: 250 passes as km/h but is out of range as knots.
    if (*value < 0 || *value > (inKmh ? kMaxKmh : kMaxKnots)) {
        s.drops.add(Drop::outOfRange);
        return;
    }
    s.speed(inKmh ? std::optional<double>(*value) : kmhFromKnots(*value));
}

void decodeRpm(Sentence& s) {
    const auto& fields = s.fields;
    const auto rpm = decimal(fields[3]);
    const auto engine = fields[2];
    // The engine number becomes part of the reading, so it must be digits only; it stays text, and
    // "01" and "1" remain different.
    if (!rpm || engine.empty() ||
        engine.find_first_not_of("0123456789") != std::string_view::npos ||
        (fields[1] != "E" && fields[1] != "S")) {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    // Only E gets past this line, so shaft sentences that are well formed count as notValid, not
    // as malformed.
    if (fields[1] != "E" || fields[5] != "A") {
        s.drops.add(Drop::notValid); // a shaft's revolutions, or data not valid
        return;
    }
    if (*rpm < 0 || *rpm > kMaxRpm) {
        s.drops.add(Drop::outOfRange);
        return;
    }
    s.readings.push_back({Quantity::engineRpm, *rpm, std::string(engine), s.source, s.time, false});
}

// Quality and HDOP only: they weigh this talker as a speed source.
void decodeGga(Sentence& s) {
    const auto& fields = s.fields;
    // Exactly one digit from 0 to 8, so the subtraction below gives a number that ggaQuality
    // knows. Quality 0 is still reported, as FixQuality::none.
    if (fields[6].size() != 1 || fields[6][0] < '0' || fields[6][0] > '8') {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    s.readings.push_back({Quantity::fixQuality,
                          static_cast<double>(ggaQuality(fields[6][0] - '0')),
                          {},
                          s.source,
                          s.time,
                          false});
    // A missing, zero or too large HDOP is left out without counting a drop, as the quality
    // reading already stands. The sentence's own time field is not used, since it has no date.
    const auto hdop = decimal(fields[8]);
    if (hdop && *hdop > 0 && *hdop <= kMaxHdop) {
        s.readings.push_back({Quantity::hdop, *hdop, {}, s.source, s.time, false});
    }
}

// Adds no reading: its whole effect is the time given to the sentences after it. When it is
// malformed the earlier time stays.
void decodeZda(Sentence& s) {
    const auto& fields = s.fields;
    const auto date = zdaDate(fields[2], fields[3], fields[4]);
    const auto time = date ? timeOfDay(*date, fields[1]) : std::nullopt;
    if (!time) {
        s.drops.add(Drop::malformedSentence);
        return;
    }
    s.time = time;
}

// The sentences read, by id (the address without its talker). A sentence
// with fewer fields (the address counted) is malformed.
struct SentenceDecoder {
    std::string_view id;
    // Also the bounds check for the decoders: they index up to this count less one without asking,
    // and test the size before any later field. A decoder that reads further needs a higher number
    // here.
    std::size_t minimumFields;
    void (*decode)(Sentence&);
};
constexpr std::array<SentenceDecoder, 5> kSentences = {{
    {"RMC", 10, decodeRmc}, // to the date
    {"VTG", 9, decodeVtg},  // to the km/h unit
    {"RPM", 6, decodeRpm},  // to the status
    {"GGA", 9, decodeGga},  // to the HDOP
    {"ZDA", 5, decodeZda},  // to the year
}};

} // namespace

// The checks run from cheap to specific and the first that fails ends the line, so a line counts
// at most one drop. Readings are appended; what the caller's list already holds is kept.
void Nmea0183Reader::read(std::string_view line, std::vector<Reading>& readings,
                          DropCounts& drops) {
    // Done before the length is measured, so line ends do not count towards kMaxLineBytes.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.size() > kMaxLineBytes) {
        drops.add(Drop::lineTooLong);
        return;
    }
    if (line.empty()) {
        return;
    }
    if (!isCleanUtf8(line)) {
        drops.add(Drop::invalidUtf8);
        return;
    }
    if (line.front() != '$') {
        drops.add(Drop::unknownSentence); // AIS, a tag block, or no sentence at all
        return;
    }
    // The front is known to be '$', so a star found here is at 1 or later and `star - 1` cannot
    // wrap. "$*00" has an empty body and a right checksum, and is dropped below for its address.
    const auto star = line.rfind('*');
    if (star == std::string_view::npos) {
        drops.add(Drop::missingChecksum);
        return;
    }
    const auto body = line.substr(1, star - 1);
    // The checksum is the XOR of the bytes between '$' and '*': "AB" gives 0x41 ^ 0x42 = 0x03, so
    // "$AB*03" passes. The cast keeps bytes above 0x7F from being sign-extended into the sum.
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    // The length is tested first: exactly two characters must follow the star, which makes both
    // lookups valid and refuses trailing text.
    if (line.size() != star + 3 || hexDigit(line[star + 1]) < 0 || hexDigit(line[star + 2]) < 0 ||
        static_cast<unsigned>(hexDigit(line[star + 1]) * 16 + hexDigit(line[star + 2])) != sum) {
        drops.add(Drop::badChecksum);
        return;
    }
    const auto fields = splitFields(body);
    const auto address = fields[0];
    // Two letters of talker and three of id: "GPRMC" is "GP" and "RMC". Any talker is accepted and
    // ends up in the source name, so two devices with different talkers stay apart.
    if (address.size() != 5) {
        drops.add(Drop::unknownSentence); // proprietary or malformed address
        return;
    }
    const auto decoder = std::find_if(
        kSentences.begin(), kSentences.end(),
        [id = address.substr(2)](const SentenceDecoder& known) { return known.id == id; });
    if (decoder == kSentences.end()) {
        drops.add(Drop::unknownSentence);
        return;
    }
    if (fields.size() < decoder->minimumFields) {
        drops.add(Drop::malformedSentence);
        return;
    }
    // Holds references to the local `fields` and to time_, so it must not be kept beyond this
    // call.
    Sentence sentence{fields, "nmea0183." + std::string(address.substr(0, 2)), time_, readings,
                      drops};
    decoder->decode(sentence);
}

} // namespace velkaro::live
