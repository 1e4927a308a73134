// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/planner_core.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro::planner {

// A runs file that cannot be read; `line` is the 1-based line at fault.
struct RunsFileError : std::runtime_error {
    RunsFileError(int line, const std::string& why) : std::runtime_error(why), line(line) {}
    int line;
};

// The measured runs as a CSV file (RFC 4180, CRLF line ends): a header line
// and one record per run, numbers with "." whatever the locale, so a file
// travels between a German and an English desktop. The typed texts are
// converted from and to the locale's separator.
//   {{"5500", "70,5", ""}} (separator ',') ->
//   "rpm,gps_out,gps_back\r\n5500,70.5,\r\n"
std::string writeRunsFile(const std::vector<RunInputs>& runs, const NumberFormat& format);

// The runs of a file written as above; every field is a number or, for the
// way back, empty. Throws RunsFileError for anything else.
//   "rpm,gps_out,gps_back\n5500,70.5\n" -> {{"5500", "70,5", ""}} (separator ',')
//   "rpm,gps_out,gps_back\n5500,fast,\n" -> RunsFileError line 2
std::vector<RunInputs> readRunsFile(const std::string& bytes, const NumberFormat& format);

} // namespace velkaro::planner
