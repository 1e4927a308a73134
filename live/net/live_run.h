// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/reading.h"
#include "live/source_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::live {

// What every front end does around a live connection, written once here:
// velkaro-cli live and the planner's Live tab both call it.

// The token for a Signal K server, in this order:
//   1. `given`: the program's own (VELKARO_SIGNALK_TOKEN, velkaro-cli's
//      --token-file), when not empty;
//   2. the one --request-access kept for this very server (a stored token
//      is only ever sent to the server it came from).
// Empty: none; a server with security off takes us without one. Warnings
// (the kept file unreadable, or open to others) go into `warnings`, the
// token never.
//   chooseToken(ws://boat.local:3000, "", w) -> the kept token of boat.local:3000
std::string chooseToken(const SourceAddress& server, const std::string& given,
                        std::vector<std::string>& warnings);

// Whether a Signal K server takes the slip values we publish. signalk-server
// with security on passes over a delta from a client that may only read,
// without a word; it does send what it took to every subscriber, us
// included. So: the slip values seen coming back are counted, and none
// within 10 s of the first one sent (by arrival time) means refused.
//   sent(10:00:00); refused(10:00:09, 0) -> false; refused(10:00:11, 0) -> true
//   sent(10:00:00); refused(10:00:11, 1) -> false
class PublishWatch {
  public:
    void sent(Time at) {
        if (!first_) {
            first_ = at;
        }
    }
    bool refused(Time now, std::uint64_t slipsSeen) const;
    // Why, for the status line; `tokenUsed`: whether a token was sent.
    static std::string refusal(bool tokenUsed, const std::string& serverText);

  private:
    std::optional<Time> first_;
};

} // namespace velkaro::live
