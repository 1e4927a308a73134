// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro::live {
namespace {

// A frame as a server sends it: unmasked unless a mask is given.
std::string frame(std::uint8_t opcode, const std::string& payload, bool fin = true,
                  std::uint8_t reserved = 0, std::uint64_t claimed = UINT64_MAX) {
    // The first byte holds the end flag in its top bit, then the reserved bits, then the opcode. A
    // whole text frame starts with 0x81, the first piece of a longer one with 0x01, and reserved
    // 0x40 turns 0x81 into 0xc1.
    std::string bytes(1, static_cast<char>((fin ? 0x80 : 0) | reserved | opcode));
    // UINT64_MAX stands for "no claim" and gives the payload's true size. Another value goes into
    // the header as it is, so a frame can announce more than follows.
    const std::uint64_t size = claimed == UINT64_MAX ? payload.size() : claimed;
    // The length takes the shortest of three forms: one byte up to 125, the marker 126 and two
    // bytes up to 65,535, or the marker 127 and eight bytes. The mask bit above the length stays
    // clear.
    if (size < 126) {
        bytes += static_cast<char>(size);
    } else if (size <= 0xffff) {
        bytes += static_cast<char>(126);
        bytes += static_cast<char>(size >> 8);
        bytes += static_cast<char>(size & 0xff);
    } else {
        bytes += static_cast<char>(127);
        // The highest byte goes first: 65,536 is written as 0 0 0 0 0 1 0 0.
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((size >> shift) & 0xff);
        }
    }
    return bytes + payload;
}

// What the reader reported through its four callbacks, in order of arrival within each list.
struct Seen {
    std::vector<std::string> messages, pings;
    DropCounts drops;
    bool closed = false;
};

// Runs a fresh reader over the bytes, `piece` at a time, so cuts may fall inside a header, a mask
// or a payload and the reader must carry its state from one feed to the next. The piece must not
// be 0, or the loop would not move on. The callbacks copy the views into strings, so the result
// does not depend on how long the views last.
Seen read(const std::string& bytes, std::size_t piece) {
    Seen seen;
    FrameReader reader;
    const FrameReader::Events events{
        [&](std::string_view message) { seen.messages.emplace_back(message); },
        [&](Drop drop) { seen.drops.add(drop); },
        [&](std::string_view payload) { seen.pings.emplace_back(payload); },
        [&] { seen.closed = true; },
    };
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece), events);
    }
    return seen;
}

// What a server may send, read whole and in pieces of every kind of size:
// nothing in it ends the reading, and every message after it still comes.
TEST(FrameReader, BadFramesAndLongMessagesAreCountedAndTheStreamGoesOn) {
    const std::string after = R"({"updates":[]})";
    const std::string big(kMaxLineBytes + 1, 'x');
    struct Row {
        const char* why;
        std::string bytes;
        std::vector<std::string> messages; // before `after`
        const char* drops;
        std::vector<std::string> pings;
    };
    // Where a message is lost, the count shows how far the damage goes. In the last row the
    // unknown frame counts once and also ends "half", so the closing "rest" continues nothing and
    // counts again, which makes 2. A new text frame that cuts off "half" counts once and is itself
    // delivered.
    const Row rows[] = {
        {"a text message", frame(1, "{}"), {"{}"}, "none", {}},
        {"in three frames",
         frame(1, "{\"a", false) + frame(0, "\":", false) + frame(0, "1}"),
         {"{\"a\":1}"},
         "none",
         {}},
        {"a ping between the pieces of a message is answered",
         frame(1, "ab", false) + frame(9, "p1") + frame(0, "c"),
         {"abc"},
         "none",
         {"p1"}},
        {"a pong and an empty ping", frame(10, "") + frame(9, ""), {}, "none", {""}},
        {"invalid UTF-8 goes on to the reader, which judges it",
         frame(1, "\xff\xfe"),
         {"\xff\xfe"},
         "none",
         {}},
        {"a binary message is handed on too", frame(2, "{}"), {"{}"}, "none", {}},
        {"exactly the longest message",
         frame(1, std::string(kMaxLineBytes, 'y')),
         {std::string(kMaxLineBytes, 'y')},
         "none",
         {}},
        {"one byte over, in one frame", frame(1, big), {}, "line too long 1", {}},
        {"one byte over, in two frames",
         frame(1, big.substr(0, 10), false) + frame(0, big.substr(10)),
         {},
         "line too long 1",
         {}},
        {"17 MB in 64 KB frames",
         [] {
             // 272 parts of 65,536 bytes are 17 MiB. The first frame carries the text opcode, the
             // later ones are continuations, and just the last has the end flag. The whole message
             // must count as one drop, not one for each frame.
             std::string bytes;
             const std::string part(64 * 1024, 'z');
             for (int i = 0; i < 272; ++i) {
                 bytes += frame(i == 0 ? 1 : 0, part, i == 271);
             }
             return bytes;
         }(),
         {},
         "line too long 1",
         {}},
        {"reserved bits without an extension",
         frame(1, "{}", true, 0x40),
         {},
         "bad WebSocket frame 1",
         {}},
        {"an unknown kind", frame(3, "{}"), {}, "bad WebSocket frame 1", {}},
        {"a continuation of nothing", frame(0, "{}"), {}, "bad WebSocket frame 1", {}},
        {"a ping in pieces", frame(9, "p", false), {}, "bad WebSocket frame 1", {}},
        {"a ping over 125 bytes", frame(9, std::string(126, 'p')), {}, "bad WebSocket frame 1", {}},
        {"a new message before the last one ended",
         frame(1, "half", false) + frame(1, "{}"),
         {"{}"},
         "bad WebSocket frame 1",
         {}},
        {"a bad frame inside a message loses that message",
         frame(1, "half", false) + frame(3, "?") + frame(0, "rest"),
         {},
         "bad WebSocket frame 2",
         {}},
    };
    for (const Row& row : rows) {
        // The last size is the whole stream in one feed: the row's bytes, `after`, and the two
        // header bytes of its frame.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{100000},
                                        row.bytes.size() + after.size() + 2}) {
            if (piece == 1 && row.bytes.size() > 100000) {
                continue; // the long rows a byte at a time take long and show nothing more
            }
            // The good message behind the row's bytes shows that the reader found the next frame
            // border again.
            const Seen seen = read(row.bytes + frame(1, after), piece);
            std::vector<std::string> expected = row.messages;
            expected.push_back(after);
            EXPECT_EQ(seen.messages, expected) << row.why << ", pieces of " << piece;
            EXPECT_EQ(seen.drops.summary(), row.drops) << row.why << ", pieces of " << piece;
            EXPECT_EQ(seen.pings, row.pings) << row.why << ", pieces of " << piece;
            EXPECT_FALSE(seen.closed) << row.why;
        }
    }
}

// A masked frame from a server is against the protocol but readable; a
// close ends the reading; a frame claiming 2^63 bytes is skipped as it comes.
TEST(FrameReader, MasksCloseAndHugeLengths) {
    // 0x82 is the mask bit with length 2, and the four bytes after it are the key. Each payload
    // byte is XORed with its key byte: 0x7a with 0x01 gives "{", and 0x7f with 0x02 gives "}".
    const std::string masked = "\x81\x82\x01\x02\x03\x04\x7a\x7f"; // "{}" masked
    EXPECT_EQ(read(masked, 1).messages, std::vector<std::string>{"{}"});
    // The payload is the close status as two bytes, 0x03e8, which is 1000.
    EXPECT_TRUE(read(frame(8, "\x03\xe8"), 5).closed);
    // The header claims 2^63 bytes but 1000 follow, so the message stays unfinished: there is
    // nothing to deliver and nothing to count yet.
    const Seen huge = read(frame(1, std::string(1000, 'h'), true, 0, 1ULL << 63), 64);
    EXPECT_TRUE(huge.messages.empty());
    EXPECT_EQ(huge.drops.summary(), "none") << "nothing is counted before the message ends";
}

// Unlike the server frames above, what a client sends must be masked. The last check feeds such a
// frame to the reader in pieces of 7: the first piece ends inside the key, and since 7 is no
// multiple of 4, the place in the key must be carried across feeds.
TEST(FrameReader, ClientFramesAreMasked) {
    // "H" is 0x48 and becomes 0x49 with key byte 1; "i" is 0x69 and becomes 0x6b with key byte 2.
    EXPECT_EQ(clientFrame(FrameKind::text, "Hi", {1, 2, 3, 4}),
              std::string("\x81\x82\x01\x02\x03\x04\x49\x6b", 8));
    const std::string payload(300, 'a');
    const std::string long_ = clientFrame(FrameKind::text, payload, {0, 0, 0, 0});
    // 300 does not fit the short form, so the second byte is 126 with the mask bit, 0xfe, and the
    // length follows as 0x01 0x2c.
    EXPECT_EQ(long_.substr(0, 4), std::string("\x81\xfe\x01\x2c", 4));
    // The payload starts at byte 8, after two header bytes, two length bytes and the four of the
    // key.
    EXPECT_EQ(long_.substr(8), payload);
    // What the reader makes of our own frames, masked as they are.
    EXPECT_EQ(read(clientFrame(FrameKind::text, payload, {9, 8, 7, 6}), 7).messages,
              std::vector<std::string>{payload});
}

} // namespace
} // namespace velkaro::live
