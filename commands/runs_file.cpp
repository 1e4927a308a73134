// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/runs_file.h"

#include "commands/table.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <string_view>

namespace velkaro {

namespace {

// Writes measured runs as CSV text and reads them back, changing decimal marks between the
// locale's separator and the file's ".". Reading takes two steps: records splits the bytes into
// fields by the quoting rules, then readRunsFile checks the header, the field counts and the
// numbers and builds the runs. Either step reports a problem by throwing RunsFileError with a line
// number, so a caller gets the whole list or none of it.
const char* const kHeader = "rpm,gps_out,gps_back";
const NumberFormat kFileFormat{'.'};

// Replaces every occurrence, not just the first. The text is taken by value, so the caller's stays
// as it was.
std::string withSeparator(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The records of an RFC 4180 text, each with the line it starts on. A line
// break ends a record as CRLF or LF; a quoted field may hold either.
struct Record {
    int line;
    std::vector<std::string> fields;
};

// Each turn of the outer loop reads one record and each turn of the inner loop one field, then the
// byte after the field decides how to go on. A delimiter as the very last byte still gives an
// empty field: "5500,70.5," has three. `i` is where reading starts, past a byte order mark if
// there is one.
std::vector<Record> records(const std::string& bytes, std::size_t i, char delimiter) {
    std::vector<Record> found;
    int line = 1;
    while (i < bytes.size()) {
        Record record{line, {}};
        std::string current;
        bool recordEnded = false;
        while (!recordEnded) {
            current.clear();
            if (i < bytes.size() && bytes[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= bytes.size()) {
                        // Names the line where the record starts, since the search for the closing
                        // quote may have run over many lines to the end of the text.
                        throw RunsFileError(record.line, RunsFileProblem::unclosedQuote);
                    }
                    if (bytes[i] == '"') {
                        // Two quotes in a row stand for one in the text: "a""b" in the file reads
                        // as a"b.
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            current += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Only the LF is counted, so a CRLF inside quotes is one line and later
                    // records keep their right line numbers.
                    line += bytes[i] == '\n' ? 1 : 0;
                    current += bytes[i++];
                }
            } else {
                while (i < bytes.size() && bytes[i] != delimiter && bytes[i] != '\r' &&
                       bytes[i] != '\n') {
                    if (bytes[i] == '"') {
                        throw RunsFileError(line, RunsFileProblem::quoteInField);
                    }
                    current += bytes[i++];
                }
            }
            record.fields.push_back(current);
            if (i >= bytes.size()) {
                recordEnded = true;
            } else if (bytes[i] == delimiter) {
                ++i;
            } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                i += 2;
                ++line;
                recordEnded = true;
            } else if (bytes[i] == '\n') {
                ++i;
                ++line;
                recordEnded = true;
            } else {
                // The byte after the field is neither a delimiter nor a line break: more text
                // after a closing quote, or a CR without its LF.
                throw RunsFileError(line, RunsFileProblem::afterClosingQuote);
            }
        }
        // A blank line, as spreadsheets leave at the end, holds no record.
        if (record.fields != std::vector<std::string>{""}) {
            found.push_back(std::move(record));
        }
    }
    return found;
}

const char* problemText(RunsFileProblem problem) {
    switch (problem) {
    case RunsFileProblem::unclosedQuote:
        return "a quoted field is not closed";
    case RunsFileProblem::quoteInField:
        return "a quote inside an unquoted field";
    case RunsFileProblem::afterClosingQuote:
        return "a field goes on after its closing quote";
    case RunsFileProblem::noHeader:
        return "the first line must be rpm,gps_out,gps_back";
    case RunsFileProblem::fieldCount:
        return "a run has two or three fields";
    // The constructor words this case itself, with the item, and does not call this function for
    // it.
    case RunsFileProblem::noNumber:
        break;
    }
    return "no number";
}

} // namespace

// The base is initialised before the members, so `item` is still whole when the message is built
// and is moved from only afterwards.
RunsFileError::RunsFileError(int line, RunsFileProblem problem, std::string item)
    : std::runtime_error(problem == RunsFileProblem::noNumber ? "'" + item + "' is no number"
                                                              : problemText(problem)),
      line(line), problem(problem), item(std::move(item)) {}

std::string writeRunsFile(const std::vector<RunInputs>& runs, const NumberFormat& format) {
    std::string out = std::string(kHeader) + "\r\n";
    const char separator = format.decimalSeparator;
    for (const auto& run : runs) {
        // The separator is changed before csvField sees the text, so "70,5" goes out as 70.5 with
        // no comma left in it.
        out += csvField(withSeparator(run.engineRpm, separator, '.')) + "," +
               csvField(withSeparator(run.gpsOut, separator, '.')) + "," +
               csvField(withSeparator(run.gpsBack, separator, '.')) + "\r\n";
    }
    return out;
}

std::vector<RunInputs> readRunsFile(const std::string& bytes, const NumberFormat& format) {
    const std::string_view bom = "\xEF\xBB\xBF";
    // substr stops at the end of a short text, so a file of fewer than three bytes simply compares
    // unequal.
    const std::size_t start = std::string_view(bytes).substr(0, bom.size()) == bom ? bom.size() : 0;
    // A German spreadsheet separates with ";", as its decimal mark is ",".
    const bool semicolons = bytes.compare(start, 4, "rpm;") == 0;
    const auto found = records(bytes, start, semicolons ? ';' : ',');
    // The names must match exactly and in this order. Blank lines before them are already gone.
    if (found.empty() ||
        found.front().fields != std::vector<std::string>{"rpm", "gps_out", "gps_back"}) {
        throw RunsFileError(1, RunsFileProblem::noHeader);
    }
    std::vector<RunInputs> runs;
    // Starts after the header, so a file with only a header gives an empty list.
    for (std::size_t r = 1; r < found.size(); ++r) {
        const Record& record = found[r];
        if (record.fields.size() < 2 || record.fields.size() > 3) {
            throw RunsFileError(record.line, RunsFileProblem::fieldCount);
        }
        // Works on a copy, so that an error can quote the field as it stands in the file, with its
        // decimal comma.
        std::vector<std::string> fields = record.fields;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            std::string& text = fields[f];
            if (semicolons) {
                text = withSeparator(text, ',', '.');
            }
            // Only the third field, the way back, may be empty. An empty engine speed or first GPS
            // speed goes on to the number check.
            if (f == 2 && text.empty()) {
                continue;
            }
            try {
                // Called only for its exception. The number is dropped and the text kept, so the
                // digits stay as written.
                StrToFloat(text, kFileFormat);
            } catch (const EConvertError&) {
                throw RunsFileError(record.line, RunsFileProblem::noNumber, record.fields[f]);
            }
        }
        const char separator = format.decimalSeparator;
        // A record of two fields gets an empty way back, the same as one whose third field is
        // empty.
        runs.push_back(
            {withSeparator(fields[0], '.', separator), withSeparator(fields[1], '.', separator),
             fields.size() == 3 ? withSeparator(fields[2], '.', separator) : std::string()});
    }
    return runs;
}

} // namespace velkaro
