// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velkaro {

// The prop-motor data file (.pmd) holds the texts of Edit1 to Edit5 in that
// order, each as a 32-bit little-endian signed byte count and that many
// Windows-1252 bytes, with nothing before, between or after the records.
//   {"0", "0", "0", "0", "0"}  <->  01 00 00 00 30, five times (25 bytes)
//   {"5800", "12", "1,8125", "21", ""}
//     <->  04 00 00 00 35 38 30 30  02 00 00 00 31 32  06 00 00 00 31 2C 38 31 32 35
//          02 00 00 00 32 31  00 00 00 00  (34 bytes)
using PmdFields = std::array<std::string, 5>; // texts of Edit1..Edit5, UTF-8

// The bytes of the file. A character Windows-1252 cannot hold is saved as "?",
// and the count is of saved bytes:
//   {"Größe", ...} -> 05 00 00 00 47 72 F6 DF 65 ...     {"日本", ...} -> 02 00 00 00 3F 3F ...
// Throws EFileError for a text of more than 2^31 - 1 bytes, which the count cannot hold.
std::string encodePmd(const PmdFields& fields);

// Where decodePmd takes a file's bytes from, front to back.
class PmdSource {
  public:
    virtual ~PmdSource() = default;
    // The bytes left to read, as far as is known before reading them.
    virtual std::size_t remaining() const = 0;
    // The next `count` bytes (at most remaining()); fewer only when the file
    // turned out shorter.
    virtual std::string read(std::size_t count) = 0;
};

// The five texts of a data file, read one record at a time; bytes after the
// fifth record are never read. A file that ends early, or whose count is
// negative or beyond its end, is refused with EFileError naming the file and
// the fault, before any memory is reserved for that count:
//   decodePmd("", "/tmp/a.pmd")
//     throws "'/tmp/a.pmd' is not a prop-motor data file: it is empty"
//   decodePmd(01 00 00 00 30 06 00 00 00 31 32, "a.pmd")
//     throws "'a.pmd' is not a prop-motor data file: record 2 is cut off after 2 of its 6 bytes"
PmdFields decodePmd(PmdSource& source, const std::string& fileName);
PmdFields decodePmd(std::string_view bytes, const std::string& fileName);

} // namespace velkaro
