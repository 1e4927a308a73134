#pragma once

#include "calc/calculator.h"
#include "cli/arguments.h"
#include "platform/numtext.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace velkaro {

// The commands of velkaro-cli. Each returns the exit status: 0, or 1 when
// the window would have shown a warning or an error box (their texts go to
// `err`); a malformed command line throws UsageError.
int runSpeed(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
int runSlip(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err);
int runTable(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
int runSolve(const Arguments& args, const NumberFormat& format, std::ostream& out,
             std::ostream& err);
// Live slip from a Signal K server, NMEA 0183 or a recording: exit 0 at the
// end of a file or of --duration/--count, 3 when the source cannot be reached.
int runLive(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err);

// The help text of a command, or nothing for an unknown command.
std::optional<std::string> commandHelp(const std::string& command);

// Reports the window's warning and error box texts, as "Warning: ..." and
// "Error: ..." lines.
class Reporter {
  public:
    explicit Reporter(std::ostream& err) : err_(err) {}
    Warn warn();
    void error(const std::optional<std::string>& failure);
    void note(const std::string& text); // a line of its own, counted as a warning
    bool reported() const { return reported_; }

  private:
    std::ostream& err_;
    bool reported_ = false;
};

} // namespace velkaro
