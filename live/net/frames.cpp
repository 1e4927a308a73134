// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/net/frames.h"

#include <algorithm>

namespace velkaro::live {

namespace {

// Cuts a server's byte stream into messages and control events, and builds the masked frames that
// go back. feed() alternates between collecting a header and consuming its payload; headerDone()
// decides whether that payload is data, control or to be skipped, and payloadDone() hands it on or
// leaves it for the next piece. All progress is kept in the reader between calls, so the bytes may
// be cut anywhere. Control payloads have a buffer of their own, because they may arrive between
// the pieces of a message.
constexpr std::uint8_t kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10;
constexpr std::size_t kControlMax = 125;

// The header's length once its first two bytes are known.
std::size_t headerLength(std::uint8_t second) {
    const std::uint8_t length = second & 0x7f;
    // 126 and 127 are markers for a length in the next 2 or 8 bytes. The longest header is 2 + 8 +
    // 4 = 14 bytes, the size of header_.
    const std::size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
    return 2 + extended + ((second & 0x80) ? 4 : 0);
}

} // namespace

void FrameReader::feed(std::string_view bytes, const Events& events) {
    while (!bytes.empty()) {
        if (part_ == Part::header) {
            // Two steps, as the second byte tells how long the header is: an unmasked frame of 300
            // bytes wants 2 bytes first, then 4.
            const std::size_t want = headerHave_ < 2 ? 2 : headerLength(header_[1]);
            const std::size_t take = std::min(want - headerHave_, bytes.size());
            std::copy_n(bytes.data(), take, header_.data() + headerHave_);
            headerHave_ += take;
            bytes.remove_prefix(take);
            if (headerHave_ >= 2 && headerHave_ == headerLength(header_[1])) {
                headerDone(events);
            }
            continue;
        }
        // Compared in 64 bits, since a frame may claim more than a size_t holds.
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
        if (kind_ != Kind::skip) {
            std::string& into = kind_ == Kind::data ? message_ : control_;
            // Once set, tooLong_ lasts through the continuation frames to the end of the message,
            // so the rest is consumed without being stored. A message of exactly kMaxLineBytes
            // still passes.
            if (kind_ == Kind::data && (tooLong_ || message_.size() + take > kMaxLineBytes)) {
                tooLong_ = true;
                message_.clear();
            } else {
                const std::size_t from = into.size();
                into.append(bytes.data(), take);
                if (masked_) {
                    for (std::size_t i = 0; i < take; ++i) {
                        // The mask runs on from done_, not from this piece's start: after 5 bytes
                        // in an earlier piece, the next one begins with mask_[1].
                        into[from + i] = static_cast<char>(
                            static_cast<std::uint8_t>(into[from + i]) ^ mask_[(done_ + i) % 4]);
                    }
                }
            }
        }
        done_ += take;
        remaining_ -= take;
        bytes.remove_prefix(take);
        if (remaining_ == 0) {
            payloadDone(events);
        }
    }
}

void FrameReader::headerDone(const Events& events) {
    fin_ = (header_[0] & 0x80) != 0;
    const bool reserved = (header_[0] & 0x70) != 0;
    opcode_ = header_[0] & 0x0f;
    masked_ = (header_[1] & 0x80) != 0;
    std::size_t at = 2;
    remaining_ = header_[1] & 0x7f;
    if (remaining_ >= 126) {
        const std::size_t length = remaining_ == 126 ? 2 : 8;
        remaining_ = 0;
        // The extended length comes most significant byte first: 01 2c gives 300.
        for (std::size_t i = 0; i < length; ++i) {
            remaining_ = (remaining_ << 8) | header_[at++];
        }
    }
    if (masked_) {
        std::copy_n(header_.data() + at, 4, mask_.data());
    }
    headerHave_ = 0;
    done_ = 0;
    const bool control = opcode_ >= 8;
    const bool known = opcode_ <= kBinary || (opcode_ >= kClose && opcode_ <= kPong);
    const bool badControl = control && (!fin_ || remaining_ > kControlMax);
    const bool orphan = opcode_ == kContinuation && !inMessage_;
    if (reserved || !known || badControl || orphan) {
        kind_ = Kind::skip;
        events.dropped(Drop::badFrame);
        // A bad control frame leaves the message around it alone, since its later pieces can still
        // follow.
        if (!control && inMessage_) {
            // The message it broke into is lost with it; counted once.
            inMessage_ = false;
            tooLong_ = false;
            message_.clear();
        }
    } else if (control) {
        kind_ = Kind::control;
        control_.clear();
    } else {
        if (opcode_ != kContinuation && inMessage_) {
            events.dropped(Drop::badFrame); // a new message before the last one ended
            message_.clear();
            tooLong_ = false;
        }
        inMessage_ = true;
        kind_ = Kind::data;
    }
    part_ = Part::payload;
    // feed() ends a payload only after taking bytes, so an empty one is ended here; an empty ping
    // or close would otherwise be held back until more bytes came.
    if (remaining_ == 0) {
        payloadDone(events);
    }
}

void FrameReader::payloadDone(const Events& events) {
    part_ = Part::header;
    if (kind_ == Kind::control) {
        if (opcode_ == kPing && events.ping) {
            events.ping(control_);
        } else if (opcode_ == kClose && events.close) {
            events.close();
        }
        // Returns before the message's state is touched, so a ping between two pieces does not
        // disturb the message.
        return;
    }
    // A piece that is not the last stays in message_ for the continuation to add to.
    if (kind_ != Kind::data || !fin_) {
        return;
    }
    inMessage_ = false;
    if (tooLong_) {
        events.dropped(Drop::lineTooLong);
    } else {
        // The view points into message_, which is cleared below, so a handler that needs the text
        // later must copy it.
        events.message(message_);
    }
    tooLong_ = false;
    message_.clear();
}

std::string clientFrame(FrameKind kind, std::string_view payload,
                        std::array<std::uint8_t, 4> mask) {
    std::string frame;
    // The high bit marks the frame as final: each message goes out in one frame, a text starting
    // with 81.
    frame += static_cast<char>(0x80 | static_cast<std::uint8_t>(kind));
    const std::uint64_t size = payload.size();
    // The shortest form that fits is used, with the high bit announcing the mask: 125 bytes give
    // fd, 300 give fe 01 2c, and more than 65535 take eight length bytes.
    if (size < 126) {
        frame += static_cast<char>(0x80 | size);
    } else if (size <= 0xffff) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(size >> 8);
        frame += static_cast<char>(size & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame += static_cast<char>((size >> shift) & 0xff);
        }
    }
    frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
    for (std::size_t i = 0; i < payload.size(); ++i) {
        frame += static_cast<char>(static_cast<std::uint8_t>(payload[i]) ^ mask[i % 4]);
    }
    return frame;
}

} // namespace velkaro::live
