// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velkaro {

// A text for one line of standard error: control characters, which could
// end the line or command the terminal, are written as escapes; everything
// else, UTF-8 included, stays.
//   printable("21,5")       -> "21,5"
//   printable("a\nb\tc")    -> "a\\nb\\tc"
//   printable("\x1b[2J")    -> "\\x1b[2J"
//   printable("\xC2\x9B")   -> "\\u009b"     (the one-character CSI)
std::string printable(std::string_view text);

} // namespace velkaro
