// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/arguments.h"
#include "commands/calculator.h"
#include "platform/numtext.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// The commands of velkaro-cli, called once their options are checked. Each
// returns the exit status: 0, or 1 when the window would have shown a
// warning or an error box (their texts go to `err`); a malformed command
// line throws UsageError.
int runSpeed(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
int runSlip(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err);
int runTable(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
int runSolve(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
// Which whole-inch pitch brings the engine into its rated full-throttle band.
int runAdvise(const Arguments& args, const NumberFormat& format, std::ostream& out,
              std::ostream& err);
// Live slip from a Signal K server, NMEA 0183 or a recording: exit 0 at the
// end of a file or of --duration/--count, 3 when the source cannot be reached.
int runLive(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err);

// An option's number text; throws UsageError naming the option when it is no
// number.
double optionNumber(const std::string& option, const std::string& text, const NumberFormat& format);

// One command of velkaro-cli: its name, what it takes, what runs it and its
// help. The table drives the parsing, the option checks, the dispatch, the
// list of commands in `--help` and `COMMAND --help`; a new command is one
// more entry.
struct CliCommand {
    const char* name;
    const char* operands; // after the name in the list of commands: "SOURCE", or ""
    const char* summary;  // in the list of commands, one sentence
    CommandOptions options;
    int (*run)(const Arguments& args, const NumberFormat& format, std::istream& in,
               std::ostream& out, std::ostream& err);
    const char* help;
};

const std::vector<CliCommand>& cliCommands();
// The command of that name, or nullptr.
const CliCommand* cliCommand(const std::string& name);
// `velkaro-cli --help`, and what a command line without a command shows: the
// commands with their summaries and the global options, from their tables.
//   "  live SOURCE       Live slip from the boat's instruments: a Signal K server,\n"
//   "                    NMEA 0183 over TCP or UDP, or a recording.\n"
std::string generalHelp();

// Reports the window's warning and error box texts, as "Warning: ..." and
// "Error: ..." lines.
class Reporter {
  public:
    explicit Reporter(std::ostream& err) : err_(err) {}
    Warn warn();
    void warnings(const std::vector<std::string>& texts); // each as warn() reports it
    void error(const std::optional<MathFailure>& failure);
    void note(const std::string& text); // a line of its own, counted as a warning
    bool reported() const { return reported_; }

  private:
    std::ostream& err_;
    bool reported_ = false;
};

} // namespace velkaro
