// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/runs.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro {

// Why a runs file cannot be read; the window words it in its language.
enum class RunsFileProblem {
    unclosedQuote,     // "a quoted field is not closed"
    quoteInField,      // "a quote inside an unquoted field"
    afterClosingQuote, // "a field goes on after its closing quote"
    noHeader,          // "the first line must be rpm,gps_out,gps_back"
    fieldCount,        // "a run has two or three fields"
    noNumber,          // "'fast' is no number", with `item` "fast"
};

// A runs file that cannot be read; `line` is the 1-based line at fault.
struct RunsFileError : std::runtime_error {
    RunsFileError(int line, RunsFileProblem problem, std::string item = {});
    int line;
    RunsFileProblem problem;
    std::string item;
};

// The measured runs as a CSV file (RFC 4180, CRLF line ends): a header line
// and one record per run, numbers with "." whatever the locale, so a file
// travels between a German and an English desktop. The typed texts are
// converted from and to the locale's separator.
//   {{"5500", "70,5", ""}} (separator ',') ->
//   "rpm,gps_out,gps_back\r\n5500,70.5,\r\n"
std::string writeRunsFile(const std::vector<RunInputs>& runs, const NumberFormat& format);

// The runs of a file written as above; every field is a number or, for the
// way back, empty. Also read as a spreadsheet saves it: a UTF-8 byte order
// mark, blank lines, and a German spreadsheet's ";" between the fields with
// decimal commas. Throws RunsFileError for anything else.
//   "rpm,gps_out,gps_back\n5500,70.5\n" -> {{"5500", "70,5", ""}} (separator ',')
//   "\xEF\xBB\xBFrpm;gps_out;gps_back\r\n5500;70,5;\r\n\r\n" -> {{"5500", "70,5", ""}}
//   "rpm,gps_out,gps_back\n5500,fast,\n" -> RunsFileError line 2
std::vector<RunInputs> readRunsFile(const std::string& bytes, const NumberFormat& format);

} // namespace velkaro
