// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/lines.h"
#include "live/source_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro::live {
namespace {

// Checks two pieces that live data passes on its way in. parseSourceAddress turns the text of a
// source into kind, host, port and target or path, or into nothing when the text is refused.
// LineSplitter takes text in pieces of any size, hands each complete line to a callback and counts
// overlong ones in a DropCounts; it carries an unfinished line from one feed() to the next, so the
// order of the calls matters and finish() comes last.
TEST(SourceAddress, TheFormsOfTheCommandLine) {
    using Kind = SourceAddress::Kind;
    struct Row {
        const char* text;
        bool valid;
        Kind kind;
        bool tls;
        const char* host;
        const char* port;
        const char* targetOrPath;
    };
    // A web socket address without a path gets the stream path, while a given path and query stay
    // as they are. Brackets around an IPv6 host are stripped. A tcp address needs a host, a udp
    // one does not. Ports 0 and 65536 are refused, as is an empty one.
    const Row rows[] = {
        {"ws://boat.local:3000", true, Kind::webSocket, false, "boat.local", "3000",
         "/signalk/v1/stream?subscribe=none"},
        {"wss://boat.example", true, Kind::webSocket, true, "boat.example", "443",
         "/signalk/v1/stream?subscribe=none"},
        {"ws://[::1]:3000/signalk/v1/stream?subscribe=none&sendCachedValues=false", true,
         Kind::webSocket, false, "::1", "3000",
         "/signalk/v1/stream?subscribe=none&sendCachedValues=false"},
        {"tcp://192.168.1.5", true, Kind::tcp, false, "192.168.1.5", "10110", ""},
        {"udp://:2000", true, Kind::udp, false, "", "2000", ""},
        {"file:logs/run.nmea", true, Kind::file, false, "", "", "logs/run.nmea"},
        {"http://boat:3000", false, Kind::file, false, "", "", ""},
        {"tcp://:10110", false, Kind::file, false, "", "", ""},
        {"tcp://boat:0", false, Kind::file, false, "", "", ""},
        {"tcp://boat:65536", false, Kind::file, false, "", "", ""},
        {"tcp://boat:", false, Kind::file, false, "", "", ""},
        {"tcp://boat:1/x", false, Kind::file, false, "", "", ""},
        {"ws://user@boat", false, Kind::file, false, "", "", ""},
        {"file:", false, Kind::file, false, "", "", ""},
        {"boat:3000", false, Kind::file, false, "", "", ""},
    };
    for (const Row& row : rows) {
        const auto address = parseSourceAddress(row.text);
        // On a refused row the remaining columns are placeholders and go uncompared.
        ASSERT_EQ(address.has_value(), row.valid) << row.text;
        if (!address) {
            continue;
        }
        EXPECT_EQ(address->kind, row.kind) << row.text;
        EXPECT_EQ(address->tls, row.tls) << row.text;
        EXPECT_EQ(address->host, row.host) << row.text;
        EXPECT_EQ(address->port, row.port) << row.text;
        EXPECT_EQ(row.kind == Kind::file ? address->path : address->target, row.targetOrPath)
            << row.text;
    }
}

TEST(LineSplitter, LinesAcrossPiecesAndOverlongOnesCounted) {
    LineSplitter splitter;
    DropCounts drops;
    std::vector<std::string> lines;
    // Copies the line, since a string_view owns no text and some pieces below are temporaries.
    const auto take = [&](std::string_view line) { lines.emplace_back(line); };
    splitter.feed("$A*00\r\n$B", take, drops);
    splitter.feed("*00\n", take, drops);
    splitter.feed(std::string(kMaxLineBytes, 'x'), take, drops); // the longest line read
    splitter.feed("\n", take, drops);
    // Neither half is too long alone; together they exceed the limit by one or two bytes, so the
    // length must be counted across pieces, and the line dropped once.
    splitter.feed(std::string(kMaxLineBytes / 2 + 1, 'y'), take, drops);
    splitter.feed(std::string(kMaxLineBytes / 2 + 1, 'y'), take, drops);
    // The newline ends the dropped line, so "last" is read afresh; having no newline itself, it
    // comes out at finish().
    splitter.feed("\nlast", take, drops);
    splitter.finish(take, drops);
    ASSERT_EQ(lines.size(), 4u);
    // Only the line feed is cut off; the carriage return stays with the line.
    EXPECT_EQ(lines[0], "$A*00\r");
    EXPECT_EQ(lines[1], "$B*00");
    EXPECT_EQ(lines[2].size(), kMaxLineBytes);
    EXPECT_EQ(lines[3], "last");
    EXPECT_EQ(drops.summary(), "line too long 1");
}

} // namespace
} // namespace velkaro::live
