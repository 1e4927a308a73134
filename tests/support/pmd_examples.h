// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace velkaro::testing {

// The two worked examples of the data file, byte for byte.

// All five fields hold "0", as at start: 01 00 00 00 30, five times.
inline const std::array<std::string, 5> kStartTexts{"0", "0", "0", "0", "0"};
inline const std::string kStartFile("\x01\0\0\0"
                                    "0"
                                    "\x01\0\0\0"
                                    "0"
                                    "\x01\0\0\0"
                                    "0"
                                    "\x01\0\0\0"
                                    "0"
                                    "\x01\0\0\0"
                                    "0",
                                    25);

// Edit1 5800, Edit2 12, Edit3 1,8125 (decimal comma), Edit4 21, Edit5 empty.
inline const std::array<std::string, 5> kCommaAndEmptyTexts{"5800", "12", "1,8125", "21", ""};
inline const std::string kCommaAndEmptyFile("\x04\0\0\0"
                                            "5800"
                                            "\x02\0\0\0"
                                            "12"
                                            "\x06\0\0\0"
                                            "1,8125"
                                            "\x02\0\0\0"
                                            "21"
                                            "\0\0\0\0",
                                            34);

} // namespace velkaro::testing
