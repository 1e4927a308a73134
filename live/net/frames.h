// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velkaro::live {

// The WebSocket frames (RFC 6455) of a client, without a network: what the
// server's bytes hold, and the frames we send. A library's WebSocket ends
// the connection on a text message that is not UTF-8 or one over its size
// limit; here such a message costs itself, counted, and the link stays up.
//   - A message over kMaxLineBytes is skipped as it comes, never held, and
//     counted as Drop::lineTooLong, however long it is.
//   - A text message is handed on as its bytes; the reader judges them
//     (invalid UTF-8 is its Drop::invalidUtf8).
//   - A frame against the protocol (reserved bits without an extension, an
//     unknown kind, a continuation of nothing, a control frame in pieces or
//     over 125 bytes) is skipped by its length and counted as
//     Drop::badFrame; a message it breaks into is dropped with it.
// No extension is asked for, so no frame is compressed.
class FrameReader {
  public:
    struct Events {
        std::function<void(std::string_view message)> message;
        std::function<void(Drop)> dropped;
        std::function<void(std::string_view payload)> ping; // answer with a pong
        std::function<void()> close;                        // the server closes
    };
    // Any piece of the stream; frames may span pieces.
    void feed(std::string_view bytes, const Events& events);

  private:
    enum class Part { header, payload };
    enum class Kind { data, control, skip };
    void headerDone(const Events& events);
    void payloadDone(const Events& events);

    Part part_ = Part::header;
    std::array<std::uint8_t, 14> header_{};
    std::size_t headerHave_ = 0;
    std::uint8_t opcode_ = 0;
    bool fin_ = false;
    bool masked_ = false;
    std::array<std::uint8_t, 4> mask_{};
    std::uint64_t remaining_ = 0;
    std::uint64_t done_ = 0; // payload bytes of this frame so far, for the mask
    Kind kind_ = Kind::skip;
    bool inMessage_ = false;
    bool tooLong_ = false;
    std::string message_;
    std::string control_;
};

enum class FrameKind : std::uint8_t { text = 1, close = 8, ping = 9, pong = 10 };

// One whole frame as a client sends it: masked with `mask`.
//   clientFrame(FrameKind::text, "Hi", {1, 2, 3, 4}) -> 81 82 01 02 03 04 49 6b
std::string clientFrame(FrameKind kind, std::string_view payload, std::array<std::uint8_t, 4> mask);

} // namespace velkaro::live
