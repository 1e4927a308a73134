// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/recording.h"

#include "nmea_sentence.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace velkaro::live {
namespace {

// Checks how a live data recording is recognised, read and dated. The first tests map source
// addresses and opening bytes to a LiveFormat. The file tests write bytes to a temporary file,
// open it as a RecordingFile, check opened() and drain it through readAll, which gathers lines,
// drop counts and chunk counts. The last test feeds lines in sequence to RecordedTimes, which
// keeps its latest time between calls. The constants below are shared by these tests.
const std::string kRmc =
    nmeaSentence("GPRMC,130507.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,A");
const std::string kVtg = nmeaSentence("GPVTG,45.0,T,,M,9.72,N,18.0,K,A");
// Carries the same instant as kRmc (130507.00 on 151226) and the same speed: 5 m/s is 18 km/h or
// 9.72 knots. The time tests rely on the matching instant.
const std::string kDelta =
    R"({"updates":[{"$source":"log.GP","timestamp":"2026-12-15T13:05:07.000Z",)"
    R"("values":[{"path":"navigation.speedOverGround","value":5}]}]})";

// A source address and the start of a recording of each format. The switch
// has no default: a new format does not build until it has its row here.
struct FormatSample {
    const char* address;
    std::string recording;
};
FormatSample sampleOf(LiveFormat format) {
    switch (format) {
    case LiveFormat::signalK:
        return {"ws://boat.local:3000", kDelta};
    case LiveFormat::nmea0183:
        return {"tcp://boat.local:10110", kRmc};
    }
    return {"", ""};
}

TEST(LiveFormats, EachFormatComesBackFromItsAddressAndItsRecording) {
    // The formats are listed by hand, so a new one has to be added here as well as in sampleOf to
    // be tested.
    for (const LiveFormat format : {LiveFormat::signalK, LiveFormat::nmea0183}) {
        const FormatSample sample = sampleOf(format);
        const auto address = parseSourceAddress(sample.address);
        ASSERT_TRUE(address) << sample.address;
        EXPECT_EQ(formatOf(*address), format) << sample.address;
        EXPECT_EQ(sniffRecording(sample.recording), format) << sample.recording;
    }
}

TEST(LiveFormats, FormatOfEveryKindOfAddress) {
    const struct {
        const char* address;
        std::optional<LiveFormat> format;
    } rows[] = {
        {"ws://boat:3000", LiveFormat::signalK},
        {"wss://boat:3443", LiveFormat::signalK},
        {"tcp://boat:10110", LiveFormat::nmea0183},
        {"udp://:10110", LiveFormat::nmea0183},
        {"file:run.nmea", std::nullopt}, // in its bytes
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatOf(*parseSourceAddress(row.address)), row.format) << row.address;
    }
}

// Only an opening brace after the blanks means Signal K; anything else, even no bytes at all,
// falls to NMEA 0183.
TEST(LiveFormats, SniffGoesByTheFirstByteAfterBlanks) {
    const struct {
        const char* why;
        std::string start;
        LiveFormat format;
    } rows[] = {
        {"blank lines before a delta", " \t\r\n\r\n" + kDelta, LiveFormat::signalK},
        {"a sentence", kRmc, LiveFormat::nmea0183},
        {"an empty file", "", LiveFormat::nmea0183},
        {"blanks only", " \r\n", LiveFormat::nmea0183},
        {"an AIS line first: sentences, counted as dropped",
         "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24", LiveFormat::nmea0183},
        {"a JSON array is no delta", "[" + kDelta + "]", LiveFormat::nmea0183},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sniffRecording(row.start), row.format) << row.why;
    }
}

std::string tempFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before a test opens it. Binary mode keeps "\n" and "\r\n" exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct Read {
    std::vector<std::string> lines;
    DropCounts drops;
    // Calls of next() that returned true; finish() is not counted.
    int chunks = 0;
};

// Drains next() until it returns false, then calls finish() once with the same callback and
// counters. Each view is copied into a string, so the lines outlive the callback.
Read readAll(RecordingFile& file) {
    Read read;
    const auto onLine = [&read](std::string_view line) { read.lines.emplace_back(line); };
    while (file.next(onLine, read.drops)) {
        ++read.chunks;
    }
    file.finish(onLine, read.drops);
    return read;
}

// Lines that straddle the chunks, and a last one without "\n": each comes
// whole, once.
TEST(RecordingFile, LinesComeWholeAcrossChunks) {
    std::vector<std::string> written;
    std::string bytes;
    // Stops at the first size of at least two chunks plus 100 bytes; with the short last line that
    // makes two full chunks and part of a third, hence the 3 expected below.
    for (int i = 0; bytes.size() < 2 * RecordingFile::kChunkBytes + 100; ++i) {
        written.push_back(nmeaSentence("ERRPM,E,1," + std::to_string(1000 + i % 5000) + ",,A"));
        bytes += written.back() + (i % 2 ? "\r\n" : "\n");
    }
    written.push_back(kVtg);
    bytes += kVtg; // no "\n"
    RecordingFile file(tempFile("velkaro-recording-chunks.nmea", bytes));
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.format(), LiveFormat::nmea0183);
    Read read = readAll(file);
    EXPECT_EQ(read.chunks, 3);
    // Stops the test on a mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(read.lines.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The splitter leaves a "\r" for the reader to strip.
        std::string line = read.lines[i];
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ASSERT_EQ(line, written[i]) << "line " << i;
    }
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(read.drops.total(), 0u);
}

// The long line is one byte over the limit: it is left out and counted once, and the delta after
// it still arrives. The leading blank line is passed on as an empty line.
TEST(RecordingFile, SignalKSniffedAndAnOverlongLineCounted) {
    const std::string bytes =
        "\n" + kDelta + "\n" + std::string(kMaxLineBytes + 1, 'x') + "\n" + kDelta + "\n";
    RecordingFile file(tempFile("velkaro-recording-deltas.json", bytes));
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.format(), LiveFormat::signalK);
    const Read read = readAll(file);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"", kDelta, kDelta}));
    EXPECT_EQ(read.drops.count(Drop::lineTooLong), 1u);
}

TEST(RecordingFile, WhatCannotBeOpenedSaysWhy) {
    const struct {
        const char* why;
        std::string path;
        int error;
    } rows[] = {
        {"missing", ::testing::TempDir() + "velkaro-missing/run.nmea", ENOENT},
        {"a folder", ::testing::TempDir(), EISDIR},
    };
    for (const auto& row : rows) {
        RecordingFile file(row.path);
        EXPECT_FALSE(file.opened()) << row.why;
        EXPECT_EQ(file.error(), row.error) << row.why;
        DropCounts drops;
        // The callback fails the test if it runs, so next() must return false without delivering a
        // line.
        EXPECT_FALSE(file.next([](std::string_view) { FAIL(); }, drops)) << row.why;
    }
}

TEST(RecordedTimes, TheLatestTimeOfTheValuesNeverBack) {
    const auto at = [](const char* iso) { return parseIsoTime(iso); };
    const struct {
        const char* why;
        std::string line;
        std::optional<Time> time;
    } nmea[] = {
        {"a speed before any time", kVtg, std::nullopt},
        {"RMC brings the time", kRmc, at("2026-12-15T13:05:07Z")},
        {"VTG keeps RMC's", kVtg, at("2026-12-15T13:05:07Z")},
        {"a later RMC",
         nmeaSentence("GPRMC,130509.50,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,A"),
         at("2026-12-15T13:05:09.5Z")},
        {"an earlier RMC does not go back",
         nmeaSentence("GPRMC,130508.00,A,5430.000,N,01030.000,E,9.72,45.0,151226,,,A"),
         at("2026-12-15T13:05:09.5Z")},
        {"no sentence", "junk", at("2026-12-15T13:05:09.5Z")},
    };
    // One object takes all the rows, so their order matters: after 13:05:09.5, the RMC of 13:05:08
    // and the junk line both leave the time unchanged.
    RecordedTimes times(LiveFormat::nmea0183);
    for (const auto& row : nmea) {
        EXPECT_EQ(times.line(row.line), row.time) << row.why;
    }
    RecordedTimes deltas(LiveFormat::signalK);
    EXPECT_EQ(deltas.line(kDelta), at("2026-12-15T13:05:07Z"));
}

} // namespace
} // namespace velkaro::live
