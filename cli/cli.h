// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velkaro {

// velkaro-cli on the arguments after the program name. Returns the exit
// status: 0; 1 when the window would have shown a warning or an error box,
// and after one line on `err` when memory ran out ("velkaro-cli: out of
// memory") or another failure no command expects ended it; 2 for a malformed
// command line (one line on `err` naming the option) or a malformed replay.
// Control characters that `err` would repeat from the input are escaped.
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace velkaro
