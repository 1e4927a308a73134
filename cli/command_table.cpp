// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/printable.h"
#include "cli/replay.h"
#include "platform/system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace velkaro {

namespace {

// Holds the command table of velkaro-cli and the texts made from it. Each row joins a command's
// name, its help, the options it takes and the function that runs it, so parsing, dispatch and the
// general help work from the same data. withoutInput fits functions that read no standard input to
// the row's signature, while replay has a function here that picks its input stream. generalHelp
// lays out the rows with listTerm and wrapInto, and cliCommand finds a row by name.
int runReplayCommand(const Arguments& args, const NumberFormat& format, std::istream& in,
                     std::ostream& out, std::ostream& err) {
    // Without a file name the steps come from the stream the caller passed. The table allows
    // replay one positional argument, and checkOptions enforces that before this runs, so index 0
    // is the only one to look at.
    if (args.positional.empty()) {
        return runReplay(in, out, err, format);
    }
    // Refused separately, since the message for a failed open would have no name to show.
    if (args.positional[0].empty()) {
        err << "velkaro-cli replay: the file name is empty\n";
        return 2;
    }
    // Cleared so that a value left by an earlier call is not reported as the reason this file did
    // not open.
    errno = 0;
    std::ifstream file(pathFromUtf8(args.positional[0]));
    if (!file) {
        // Copied before anything is written, because output may change errno. A library that
        // leaves it at 0 on failure gets ENOENT, so the message never ends in a text for
        // "success".
        const int error = errno ? errno : ENOENT;
        err << "velkaro-cli replay: cannot open " << printable(args.positional[0]) << ": "
            << std::strerror(error) << "\n";
        return 2;
    }
    // A folder opens as a stream, and reading it fails; but a standard
    // library may take that failure for the end of the input (libc++ does).
    std::error_code error;
    // The overload with an error code does not throw: when the check itself fails it returns
    // false, and the stream is read like an ordinary file.
    if (std::filesystem::is_directory(pathFromUtf8(args.positional[0]), error)) {
        // With badbit set, runReplay receives a stream that has failed, not one that looks like an
        // empty recording.
        file.setstate(std::ios::badbit);
    }
    return runReplay(file, out, err, format);
}

// The commands without standard input take it all the same, so that one
// signature fits the table.
template <int (*run)(const Arguments&, const NumberFormat&, std::ostream&, std::ostream&)>
int withoutInput(const Arguments& args, const NumberFormat& format, std::istream&,
                 std::ostream& out, std::ostream& err) {
    // The command is a template argument, so each instantiation is a plain function whose address
    // fits the row, with no state to keep. The input stream has no name because it is dropped
    // here.
    return run(args, format, out, err);
}

} // namespace

// Returns a reference to one table, built on the first call and kept until the program ends. The
// pointers that cliCommand returns, and those to the options that runCommandLine collects for the
// parser, point into it, so it must not be returned by value or changed after it is built.
const std::vector<CliCommand>& cliCommands() {
    // A row gives, in order, the name, the operands shown after it, the summary, the options, the
    // function and the full help. The options are value options, flags and the number of
    // positional arguments: live takes 1, its SOURCE, and speed takes 0. Option names stand
    // without "--", as the parser strips it before comparing. An option missing from its row is
    // refused before the command runs, even if the command reads it. The order of the rows is the
    // order in the general help.
    static const std::vector<CliCommand> commands = {
        {"speed",
         "",
         "Boat speed from pitch, gear ratio, engine speed and slip.",
         {{"pitch", "gear", "rpm", "slip"}, {"cup"}, 0},
         &withoutInput<runSpeed>,
         R"(Usage: velkaro-cli speed --pitch P --gear G --rpm R --slip S [--cup]

The window's "Neu berechnen": prints the values in use (a pitch, gear ratio or
engine speed of 0 becomes 19, 2 or 1000) and the boat speed in km/h, mph and
knots. --cup adds the cup bonus of 4.2 km/h. A missing value counts as 0.

  velkaro-cli speed --pitch 21 --gear 2 --rpm 5500 --slip 10
)"},
        {"slip",
         "",
         "Real propeller slip from GPS-measured speeds.",
         {{"pitch", "gear", "rpm", "gps"}, {"cup"}, 0},
         &withoutInput<runSlip>,
         R"(Usage: velkaro-cli slip --pitch P --gear G --rpm R [--cup] --gps V [--gps V ...]

The window's "Neu berechnen", then "Schlupf berechnen": the real slip of the
propeller for a GPS-measured speed V in km/h.

With two or more --gps (runs in opposite directions at the same engine
speed), prints each run's own slip, then the mean speed and the slip of the
mean, which cancels a steady current. Each run's slip is what one --gps with
that speed prints; the mean is one step in the extended format, and its slip
is what the window shows with the mean typed into the GPS field.

  velkaro-cli slip --pitch 21 --gear 2 --rpm 5500 --gps 37.5 --gps 42.5
)"},
        {"table",
         "",
         "The speed command over a grid of pitches, engine speeds, gear ratios and slips.",
         {{"pitch", "gear", "rpm", "slip", "unit", "format", "csv-separator", "max-cells"},
          {"cup"},
          0},
         &withoutInput<runTable>,
         R"(Usage: velkaro-cli table --pitch LIST --rpm LIST [--gear LIST] [--slip LIST]
                         [--cup] [--unit LIST] [--format F] [--csv-separator C]
                         [--max-cells N]

The speed command over every combination of the values. A LIST is items
separated by "," (by ";" when the decimal separator is ","); an item is a
text for the entry field or a range FROM:TO:STEP, which stands for FROM,
FROM+STEP, ... up to TO. An option may be repeated; a missing one counts as 0,
as in a freshly started window.

Each cell is what `velkaro-cli speed` shows for its inputs, on a fresh
calculator: the speed, or the error box text. A cell's warning or error goes
to standard error with the cell's inputs, and the exit status is 1; the table
is always complete.

  --unit LIST     kmh, mph, kn (default: all three)
  --format F      text (aligned, a block per gear ratio, slip and unit, engine
                  speeds down and pitches across), markdown (the same blocks),
                  csv or json (a row per cell with the inputs, the speeds, the
                  warning and the error)
  --csv-separator C
                  the character between CSV fields: "," (the default), ";"
                  (as spreadsheets in decimal-comma locales expect: then a
                  decimal comma needs no quotes), "|" or a tab
  --max-cells N   refuse a grid of more than N cells (default 10000); a cell
                  is one speed command

  velkaro-cli table --pitch 17:25:2 --rpm 4500:6000:250 --gear 2 --slip 10 --unit kmh
)"},
        {"solve",
         "",
         "Any one of pitch, gear ratio, engine speed, slip and speed from the other four.",
         {{"pitch", "gear", "rpm", "slip", "kmh", "mph", "kn"}, {"cup"}, 0},
         &withoutInput<runSolve>,
         R"(Usage: velkaro-cli solve [--pitch P] [--gear G] [--rpm R] [--slip S]
                         [--kmh V | --mph V | --kn V] [--cup]

Give four of pitch, gear ratio, engine speed, slip and speed (in one unit);
prints the fifth. A pitch, gear ratio or engine speed of 0 becomes 19, 2 or
1000, as in the speed command, and the given speed is the real speed the
speed command shows, cup bonus (4.2 km/h) included with --cup. Each step is
computed in the extended format, as the speed command does, so the result fed
back into `velkaro-cli speed` shows the given speed to two decimals. Division
by zero and overflow give the window's error texts (exit 1); a result that
makes no sense as an input (slip outside 0 to 100 %, a pitch, gear ratio or
engine speed not above zero) is printed with a warning (exit 1). Without a
speed, solve is the speed command.

  velkaro-cli solve --pitch 21 --gear 2 --rpm 5600 --kmh 72
)"},
        {"advise",
         "",
         "Which pitch brings the engine into its rated rpm band at full throttle, from one "
         "measured run.",
         {{"pitch", "gear", "rpm", "gps", "band", "format"}, {"cup"}, 0},
         &withoutInput<runAdvise>,
         R"(Usage: velkaro-cli advise --pitch P --gear G --rpm RPM --gps KMH --band FROM:TO
                          [--cup] [--format text|csv|json]

Which pitch to buy. From one full-throttle run (the engine speed RPM and the
GPS speed KMH with a propeller of pitch P on gear ratio G) and the engine's
rated full-throttle band FROM:TO in rpm, prints the measured slip (what
`velkaro-cli slip` gives) and, for each whole-inch pitch from 4 below to 4
above P (above zero):

  rpm by pitch ratio    RPM * P / pitch, as propeller shops reckon
  rpm by rule of thumb  RPM less about 250 rpm per inch more pitch (200 with
                        --cup), as the program's propeller text has it
  in band               the rpm by pitch ratio lies within FROM to TO
  km/h                  the speed command's speed at that rpm with the
                        measured slip

Recommended is the pitch whose rpm by pitch ratio lies in the upper half of
the band and nearest its three-quarter point (on a tie the higher rpm); none
when no pitch lands there. Both rules hold for the same propeller model and
diameter, with the load and trim of the measured run. A measured rpm above
the band (over-revving) or below it (lugging) is warned about on standard
error (exit 1); in JSON the warning is also the "warning" member. A division
by zero or an overflow gives the window's error text (exit 1).

  --cup       the propeller has a cup: its bonus (4.2 km/h) counts in the
              slip and the speeds, and the rule of thumb takes 200 rpm
  --format F  text (default), csv or json (the columns pitch,
              rpm_proportional, rpm_rule_of_thumb, in_band, speed_kmh,
              recommended; JSON with "slip" and "warning")

  velkaro-cli advise --pitch 21 --gear 2 --rpm 5600 --gps 72 --band 5000:6000
)"},
        {"live",
         "SOURCE",
         "Live slip from the boat's instruments: a Signal K server, NMEA 0183 over TCP or UDP, or "
         "a recording.",
         {{"pitch", "gear", "engine", "source", "window", "steady", "format", "duration", "count",
           "token-file", "connect-timeout", "idle", "ca-file"},
          {"cup", "realtime", "publish", "request-access", "trust-on-first-use"},
          1},
         &withoutInput<runLive>,
         R"(Usage: velkaro-cli live SOURCE --pitch P --gear G [--cup] [--engine ID]
       [--source NAME ...] [--window S] [--steady S] [--format text|json]
       [--duration S] [--count N] [--realtime] [--token-file FILE] [--publish]
       [--connect-timeout S] [--idle S] [--ca-file FILE | --trust-on-first-use]
       velkaro-cli live --request-access ws://HOST:PORT [--duration S]
                        [--ca-file FILE | --trust-on-first-use]

Reads the GPS speed over ground and the engine's revolutions as they come and
prints, for each update, the slip that "Schlupf berechnen" shows for that
speed and engine speed, a slip smoothed over the last --window seconds
(default 3), and each steady run: at least --steady seconds (default 10) with
the rpm within 2 % and the speed within 3 % of their means, with the slip of
the means. No slip ("–", null) while the rpm or speed is over 2 s old, the
engine stands or the boat makes under 1 km/h. Pitch and gear ratio have no
defaults here.

SOURCE:
  ws://HOST:PORT    a Signal K server (wss:// with TLS); its own vessel
  tcp://HOST:PORT   NMEA 0183 (RMC, VTG, RPM) from a TCP server
  udp://:PORT       NMEA 0183 datagrams to this port
  file:PATH         a recording, NMEA 0183 or Signal K deltas (JSON lines),
                    by the time in it; --realtime reads it at that pace
  auto              the one that announces itself on the local network
                    (mDNS/DNS-SD through the avahi-daemon, up to 5 s):
                    Signal K (_signalk-wss._tcp, _signalk-ws._tcp) before
                    NMEA 0183 over TCP (_nmea-0183._tcp), wss before ws,
                    this computer before others, then by name; with
                    --publish Signal K only. The choice and why go to
                    standard error.

  --engine ID       Signal K propulsion id or NMEA engine number (default:
                    the first seen; the ids seen are listed at the end)
  --source NAME     only this source for a value it sends, ever (Signal K
                    $source, or nmea0183.TALKER); default: the one in use
                    while fresh, another once it is quiet for over 2 s
  --format F        text (one aligned line each) or json (JSON Lines)
  --duration S      stop after S seconds (of the recording, for a file)
  --count N         stop after N updates
  --connect-timeout S  give up (exit 3) when no first connection stood within
                    S whole seconds; default: keep trying
  --idle S          a connection with no data for S whole seconds (default
                    10) is lost and made again; a WebSocket is pinged after
                    half of it, NMEA over TCP has TCP keepalive
  --ca-file FILE    wss://: trust the server's certificate when one of the
                    CA certificates in FILE (PEM) issued it for its name,
                    instead of the system's certificate store
  --trust-on-first-use  wss://: take the server's certificate the first
                    time, whoever issued it, and keep its SHA-256
                    fingerprint with the token (see --request-access);
                    later runs with this flag refuse any other (exit 6)
  --token-file FILE a Signal K token, where the server wants one; otherwise
                    VELKARO_SIGNALK_TOKEN, else the one --request-access
                    kept for the server. Never given on the command line.
  --publish         send the smoothed slip back to the Signal K server as
                    propulsion.ID.drive.propeller.slip (a ratio, 0.375 for
                    37.5 %; null without slip). A server with security on
                    needs a token that may write: the one above, or the one
                    --request-access keeps; one that takes none of the slip
                    values in 10 s ends the run with exit 4.
  --request-access  ask the Signal K server for such a token and wait (up to
                    --duration, default 600 s) until its owner approves or
                    denies it in the server's admin page; the token is kept
                    in $XDG_CONFIG_HOME/velkaro/signalk-access.json
                    (~/.config/velkaro/ without it), readable by you only.

Malformed input is dropped and counted; the counts, the engines and sources
seen go to standard error at the end. A failed or lost connection is made
again after 1, 2, 4, 8, 10, 10 ... s (each up to a fifth shorter at random),
the first one too: the server may start after us. Exit status 0 at the end of a file or of --duration or
--count (--request-access: approved), 2 for a malformed command line, 3 when
no first connection stood within --connect-timeout; --request-access: 4 denied or refused by the
server, 5 no answer in time; 6 the wss:// server's certificate is not the
one --trust-on-first-use kept.

Example:
  velkaro-cli live ws://boat.local:3000 --pitch 21 --gear 2 --format json
)"},
        {"replay",
         "[FILE]",
         "Play JSON Lines of window steps from FILE (or standard input) and print one JSON line of "
         "what the window shows after each.",
         {{}, {}, 1},
         &runReplayCommand,
         R"(Usage: velkaro-cli replay [FILE]

Plays JSON Lines of window steps from FILE (or standard input) and prints one
JSON line of what the window shows after each; see the README. A malformed
line ends the run with exit status 2.
)"},
    };
    return commands;
}

namespace {

// `text` broken at blanks into lines of at most `width` columns, the first
// after `first`, the others after `indent` blanks.
void wrapInto(std::string& out, std::string_view first, std::string_view text, std::size_t indent,
              std::size_t width) {
    // Counting starts after `first`, whatever its length, so a term that overruns its column still
    // wraps at the right place. Columns are counted in bytes, which matches the display for ASCII
    // text.
    std::size_t column = first.size();
    out += first;
    // Tells whether a word of `text` stands on the current line; `first` and the indent do not
    // count. It keeps a blank from being put before the first word, and a break too: a word wider
    // than the whole line is written as it is, not after an empty line.
    bool lineEmpty = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        // The last word has no blank after it, so its end is the end of the text. Left at npos,
        // end + 1 would wrap round to 0 and the loop would start over without end.
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the blank before the word. At width 78 with 70 columns used, a word of 7 makes
        // exactly 78 and stays, while one of 8 would make 79 and moves to the next line.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            // The indent takes up columns too: with an indent of 20 and a width of 78, a
            // continuation line has 58 left for words.
            column = indent;
            lineEmpty = true;
        }
        // The blank is written before a word, once it is known to fit, and not after one, so no
        // blank is left hanging at a line break.
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
        // Steps over the blank. After the last word this is one past the size, which ends the
        // loop.
        start = end + 1;
    }
    // Written even for an empty text, so each entry ends its own line and the next can follow
    // directly.
    out += '\n';
}

// "  " + `term` padded to `column` - 2, or "  " + `term` + two blanks when longer.
std::string listTerm(const std::string& term, std::size_t column) {
    std::string line = "  " + term;
    // "  speed" has 7 characters, so at column 20 it gets 13 blanks and the text starts at 20. The
    // test leaves room for at least two blanks, which also keeps the unsigned subtraction from
    // wrapping. A term of 19 characters fails it (21 is above 20) and gets just two, so its text
    // starts at 21 while the lines after it keep to 20.
    line.append(line.size() + 2 <= column ? column - line.size() : 2, ' ');
    return line;
}

} // namespace

// Builds the text anew on each call from kGlobalOptions and the command table, so a row added to
// either shows up here without further work. runCommandLine prints it to standard output when help
// is asked for, and to the error stream when no command is given.
std::string generalHelp() {
    // The columns must leave room for the longest term, its two leading blanks and two more after
    // it. "  --decimal-separator C" is 23 characters, so 25 are needed and 26 suffices; "  replay
    // [FILE]" is 15 and fits well within 20.
    constexpr std::size_t kWidth = 78, kCommandColumn = 20, kOptionColumn = 26;
    std::string usage;
    for (const GlobalOption& option : kGlobalOptions) {
        // Only options with a value go into the usage line; flags such as --help appear in the
        // list of options alone. The blank after the bracket separates it from COMMAND or from the
        // next option.
        if (option.value) {
            usage += std::string("[--") + option.name + " " + option.value + "] ";
        }
    }
    std::string help = "Usage: velkaro-cli " + usage +
                       "COMMAND [OPTIONS]\n\n"
                       "Boat speed and propeller slip, computed exactly as the Velkaro window "
                       "does.\n\n"
                       "Commands:\n";
    for (const CliCommand& command : cliCommands()) {
        // A command without operands has an empty string, not null, so the test looks at the first
        // character: "live" becomes "live SOURCE", and "speed" gets no trailing blank.
        const std::string term =
            std::string(command.name) + (*command.operands ? " " : "") + command.operands;
        wrapInto(help, listTerm(term, kCommandColumn), command.summary, kCommandColumn, kWidth);
    }
    help += "\nOptions:\n";
    for (const GlobalOption& option : kGlobalOptions) {
        // Here a flag has a null value name, unlike the operands above, so the pointer itself is
        // tested; appending null to a std::string would be undefined.
        const std::string term = std::string("--") + option.name + (option.value ? " " : "") +
                                 (option.value ? option.value : "");
        wrapInto(help, listTerm(term, kOptionColumn), option.help, kOptionColumn, kWidth);
    }
    // The raw string starts with a line break, which makes the empty line after the options. Its
    // lines are already broken and do not pass through wrapInto, so an edit has to keep them
    // within the width itself.
    help += R"(
Numbers are written with the decimal separator; a missing value counts as 0,
as in a freshly started window. When the window would show a warning or an
error box, its text goes to standard error and the exit status is 1. A
malformed command line exits with status 2.
)";
    return help;
}

// Finds a row by its exact name, or returns null for an unknown or empty one; runCommandLine tells
// those two apart by looking at the name. The row belongs to the table, so the caller must not
// delete it.
const CliCommand* cliCommand(const std::string& name) {
    for (const CliCommand& command : cliCommands()) {
        if (name == command.name) {
            // The loop variable has to stay a reference: with a copy, this address would dangle as
            // soon as the function returned.
            return &command;
        }
    }
    return nullptr;
}

} // namespace velkaro
