// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/runs_file.h"

#include "commands/table.h"

#include "platform/exceptions.h"

#include <algorithm>

namespace velkaro::planner {

namespace {

// Turns runs into CSV bytes and back. In both directions the numbers stay text and only their
// decimal separator is swapped, so nothing is rounded or reformatted. Reading takes two steps: the
// bytes are first split into fields, each record keeping its starting line, then header, field
// count and numbers are checked. The first fault throws with its line, so a caller gets the whole
// list or none of it.
const char* const kHeader = "rpm,gps_out,gps_back";
const NumberFormat kFileFormat{'.'};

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

// A line break at the very end adds no record: "a\r\n" gives one, empty bytes give none. A blank
// line in between gives a record with one empty field, which readRunsFile() refuses for its field
// count.
std::vector<Record> records(const std::string& bytes) {
    std::vector<Record> found;
    int line = 1;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The start line is stored now, because a quoted field may move `line` on before the
        // record ends.
        Record record{line, {}};
        std::string current;
        bool recordEnded = false;
        while (!recordEnded) {
            current.clear();
            if (i < bytes.size() && bytes[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= bytes.size()) {
                        throw RunsFileError(record.line, "a quoted field is not closed");
                    }
                    if (bytes[i] == '"') {
                        // A doubled quote stands for one quote in the value, so "a""b" in quotes
                        // reads as a"b; a single one closes the field.
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            current += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Counting only LF makes a CRLF inside quotes one line, not two.
                    line += bytes[i] == '\n' ? 1 : 0;
                    current += bytes[i++];
                }
            } else {
                while (i < bytes.size() && bytes[i] != ',' && bytes[i] != '\r' &&
                       bytes[i] != '\n') {
                    if (bytes[i] == '"') {
                        throw RunsFileError(line, "a quote inside an unquoted field");
                    }
                    current += bytes[i++];
                }
            }
            record.fields.push_back(current);
            if (i >= bytes.size()) {
                recordEnded = true;
            } else if (bytes[i] == ',') {
                // The loop goes round again even at the end of the bytes, so "5500,70.5," yields a
                // third, empty field.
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
                throw RunsFileError(line, "a field goes on after its closing quote");
            }
        }
        found.push_back(std::move(record));
    }
    return found;
}

} // namespace

std::string writeRunsFile(const std::vector<RunInputs>& runs, const NumberFormat& format) {
    std::string out = std::string(kHeader) + "\r\n";
    const char separator = format.decimalSeparator;
    for (const auto& run : runs) {
        // The separator is swapped before the comma-joined line is built: with ',' as separator,
        // "70,5" enters it as 70.5.
        out += csvField(withSeparator(run.engineRpm, separator, '.')) + "," +
               csvField(withSeparator(run.gpsOut, separator, '.')) + "," +
               csvField(withSeparator(run.gpsBack, separator, '.')) + "\r\n";
    }
    return out;
}

std::vector<RunInputs> readRunsFile(const std::string& bytes, const NumberFormat& format) {
    const auto found = records(bytes);
    // The empty check must come first, as front() needs an element. The names must match exactly,
    // in order and case.
    if (found.empty() ||
        found.front().fields != std::vector<std::string>{"rpm", "gps_out", "gps_back"}) {
        throw RunsFileError(1, std::string("the first line must be ") + kHeader);
    }
    std::vector<RunInputs> runs;
    for (std::size_t r = 1; r < found.size(); ++r) {
        const Record& record = found[r];
        if (record.fields.size() < 2 || record.fields.size() > 3) {
            throw RunsFileError(record.line, "a run has two or three fields");
        }
        for (std::size_t f = 0; f < record.fields.size(); ++f) {
            const std::string& text = record.fields[f];
            if (f == 2 && text.empty()) {
                continue;
            }
            try {
                // Called only for its exception; the typed text itself is kept, so "70.50" keeps
                // its last zero.
                StrToFloat(text, kFileFormat);
            } catch (const EConvertError&) {
                throw RunsFileError(record.line, "'" + text + "' is no number");
            }
        }
        const char separator = format.decimalSeparator;
        // A record of two fields and one with an empty third give the same run.
        runs.push_back({withSeparator(record.fields[0], '.', separator),
                        withSeparator(record.fields[1], '.', separator),
                        record.fields.size() == 3 ? withSeparator(record.fields[2], '.', separator)
                                                  : std::string()});
    }
    return runs;
}

} // namespace velkaro::planner
