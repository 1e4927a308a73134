// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"

#include <string>
#include <string_view>

namespace velkaro::live {

// Cuts a byte stream into lines at "\n" (a "\r" before it is kept for the
// reader to strip). A line longer than kMaxLineBytes is dropped and counted
// while it streams past, so memory stays bounded whatever the peer sends.
//   feed("$A*00\r\n$B", f) -> f("$A*00\r");  feed("*00\n", f) -> f("$B*00")
class LineSplitter {
  public:
    template <class OnLine> void feed(std::string_view bytes, OnLine&& onLine, DropCounts& drops) {
        while (!bytes.empty()) {
            const auto newline = bytes.find('\n');
            const auto piece = bytes.substr(0, newline);
            if (!tooLong_ && buffer_.size() + piece.size() > kMaxLineBytes) {
                tooLong_ = true;
                buffer_.clear();
                buffer_.shrink_to_fit();
            }
            if (!tooLong_) {
                buffer_.append(piece);
            }
            if (newline == std::string_view::npos) {
                return;
            }
            endLine(onLine, drops);
            bytes.remove_prefix(newline + 1);
        }
    }
    // The end of the stream (or of a datagram): a last line without "\n".
    template <class OnLine> void finish(OnLine&& onLine, DropCounts& drops) {
        if (tooLong_ || !buffer_.empty()) {
            endLine(onLine, drops);
        }
    }

  private:
    template <class OnLine> void endLine(OnLine& onLine, DropCounts& drops) {
        if (tooLong_) {
            drops.add(Drop::lineTooLong);
        } else {
            onLine(std::string_view(buffer_));
        }
        buffer_.clear();
        tooLong_ = false;
    }

    std::string buffer_;
    bool tooLong_ = false;
};

} // namespace velkaro::live
