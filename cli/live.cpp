// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/printable.h"

#if VELKARO_LIVE_NETWORK
#include "cli/signalk_access.h"
#include "live/net/connection.h"
#include "live/net/discovery.h"
#include "live/net/live_run.h"
#endif
#include "live/recording.h"
#include "live/session.h"
#include "live/source_address.h"
#include "live/token_file.h"
#include "platform/exceptions.h"
#include "platform/system.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <thread>
#include <vector>

namespace velkaro {

namespace {

using namespace live;

// Turns the command line into a LiveOptions, opens a recording or a network source, and feeds its
// lines through a LiveStream whose events a Printer writes out. runLive is the entry:
// --request-access branches off before the options are parsed, and the source auto is replaced by
// a concrete address before parseLive sees it. Updates and steady runs go to `out`; notes,
// warnings and the closing summary go to `err`. Both run functions reuse one LiveEvents for the
// whole run, so it has to be cleared before each call into the stream. The exit status tells the
// outcomes apart: 0 for a finished run, 2, 3, 4 or 6 for the failures.
enum class Output { text, json };

// Filled by parseLive and only read afterwards. An unset duration or count means no limit of that
// kind.
struct LiveOptions {
    SourceAddress address;
    LiveSettings settings;
    Output output = Output::text;
    std::optional<std::chrono::milliseconds> duration;
    std::optional<std::uint64_t> count;
    bool realtime = false;
    bool publish = false;
    std::string token;
    std::optional<std::chrono::seconds> connectTimeout;
    std::chrono::seconds idle = std::chrono::seconds(10);
    std::string caFile;
    bool trustOnFirstUse = false;
    std::vector<std::string> warnings; // for standard error, before the run
};

// The exit status for a wss:// server whose certificate is not the one kept
// by --trust-on-first-use.
constexpr int kCertificateChanged = 6;

// --ca-file FILE and --trust-on-first-use, for a wss:// server only; the
// file must be there to read.
void parseTrust(const Arguments& args, const SourceAddress& address, std::string& caFile,
                bool& trustOnFirstUse) {
    // An empty string stands for "not given" from here on, in LiveOptions as well.
    caFile = args.one("ca-file").value_or("");
    trustOnFirstUse = args.has("trust-on-first-use");
    if (caFile.empty() && !trustOnFirstUse) {
        return;
    }
    // Used only after the exclusion check below, when exactly one of the two is given, so the
    // message names the right one.
    const char* option = trustOnFirstUse ? "--trust-on-first-use" : "--ca-file";
    if (!caFile.empty() && trustOnFirstUse) {
        throw UsageError("--ca-file and --trust-on-first-use exclude each other: the one checks "
                         "the certificate's issuer, the other only its fingerprint");
    }
    if (address.kind != SourceAddress::Kind::webSocket || !address.tls) {
        throw UsageError(std::string(option) + " goes with a wss:// server only");
    }
    // Opened only to see whether it can be read; the temporary stream closes again at once. A
    // wrong path thus ends as a usage error before anything connects. The contents are not looked
    // at here.
    if (!caFile.empty() && !std::ifstream(pathFromUtf8(caFile))) {
        throw UsageError("--ca-file: cannot read " + caFile);
    }
}

// Reads a number the run cannot do without, in the caller's number format. A missing option, text
// that is no number and a value that is not positive each get their own UsageError naming the
// option.
double boatNumber(const Arguments& args, const char* name, const NumberFormat& format) {
    const auto text = args.one(name);
    if (!text) {
        throw UsageError(std::string("--") + name + " is needed: live data has no default for it");
    }
    double value = 0;
    try {
        value = StrToFloat(*text, format);
    } catch (const EConvertError&) {
        throw UsageError(std::string("--") + name + " '" + *text + "' is no number");
    }
    // Written as a negation so that a NaN fails as well: any comparison with NaN is false, so
    // `value <= 0` would let it through.
    if (!(value > 0)) {
        throw UsageError(std::string("--") + name + " must be above 0, not '" + *text + "'");
    }
    return value;
}

// Seconds, above zero; at most a day.
std::optional<std::chrono::microseconds> seconds(const Arguments& args, const char* name,
                                                 const NumberFormat& format) {
    const auto text = args.one(name);
    if (!text) {
        return std::nullopt;
    }
    double value = 0;
    try {
        value = StrToFloat(*text, format);
    } catch (const EConvertError&) {
        // Zero fails the range check below, so text that is no number and a number out of range
        // share one message.
        value = 0;
    }
    if (!(value > 0 && value <= 86400)) {
        throw UsageError(std::string("--") + name + " takes seconds above 0, not '" + *text + "'");
    }
    // Rounded to the nearest microsecond: 2.5 gives 2500000. A day is 8.64e10 microseconds, too
    // much for 32 bits, hence llround.
    return std::chrono::microseconds(std::llround(value * 1e6));
}

// Whole seconds, 1 to a day.
std::optional<std::chrono::seconds> wholeSeconds(const Arguments& args, const char* name) {
    const auto text = args.one(name);
    if (!text) {
        return std::nullopt;
    }
    // The order matters: std::stoi throws on empty text and on numbers too big for int, so length
    // and digits are checked before it is called. Five digits still reach 99999, which is why the
    // upper limit has its own test. Signs, spaces and fractions are refused; "060" passes as 60.
    if (text->empty() || text->size() > 5 ||
        text->find_first_not_of("0123456789") != std::string::npos || std::stoi(*text) < 1 ||
        std::stoi(*text) > 86400) {
        throw UsageError(std::string("--") + name + " takes whole seconds from 1 to 86400, not '" +
                         *text + "'");
    }
    return std::chrono::seconds(std::stoi(*text));
}

// The token for a server that wants one: from the environment or a file,
// never from the command line, so that it shows in no process list.
std::string readToken(const Arguments& args, std::vector<std::string>& warnings) {
    // The file wins over the environment: once --token-file is given, a failure to read it is an
    // error and never falls back to the variable.
    if (const auto file = args.one("token-file")) {
        for (auto& warning : tokenFileWarnings(*file)) {
            warnings.push_back(std::move(warning));
        }
        std::ifstream in(pathFromUtf8(*file));
        std::string token;
        // std::getline also fails on an empty file, so that is refused like an unreadable one.
        // Only the first line counts, and a blank first line gives an empty token.
        if (!in || !std::getline(in, token)) {
            throw UsageError("--token-file: cannot read " + *file);
        }
        // A file with CRLF line ends leaves a '\r' behind, which would otherwise become part of
        // the token. Spaces are cut at the end only, not at the start.
        while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) {
            token.pop_back();
        }
        return token;
    }
    // std::getenv returns null for an unset variable, and a std::string must not be built from
    // null.
    const char* env = std::getenv("VELKARO_SIGNALK_TOKEN");
    return env ? env : "";
}

// `err` takes the token file's warnings, where the network is built in.
LiveOptions parseLive(const Arguments& args, const NumberFormat& format,
                      [[maybe_unused]] std::ostream& err) {
    if (args.positional.empty()) {
        throw UsageError("live needs a SOURCE (ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT, "
                         "file:PATH or auto)");
    }
    LiveOptions options;
    const auto address = parseSourceAddress(args.positional[0]);
    if (!address) {
        throw UsageError("'" + args.positional[0] + "' is no source");
    }
    options.address = *address;
    options.settings.pitchInches = boatNumber(args, "pitch", format);
    options.settings.gearRatio = boatNumber(args, "gear", format);
    options.settings.cupped = args.has("cup");
    options.settings.engine = args.one("engine").value_or("");
    options.settings.sources = args.all("source");
    options.settings.window = seconds(args, "window", format).value_or(std::chrono::seconds(3));
    options.settings.steady = seconds(args, "steady", format).value_or(std::chrono::seconds(10));
    if (const auto duration = seconds(args, "duration", format)) {
        // Cut, not rounded, to milliseconds: 1.9996 seconds arrive as 1999600 microseconds and
        // become 1999 ms.
        options.duration = std::chrono::duration_cast<std::chrono::milliseconds>(*duration);
    }
    if (const auto count = args.one("count")) {
        // Twelve digits always fit std::stoull, so it cannot throw for range. The digit test comes
        // first because stoull would accept a minus sign and wrap the value round. "000" passes
        // both and is caught by the comparison with 0.
        if (count->empty() || count->size() > 12 ||
            count->find_first_not_of("0123456789") != std::string::npos ||
            std::stoull(*count) == 0) {
            throw UsageError("--count takes a whole number above 0, not '" + *count + "'");
        }
        options.count = std::stoull(*count);
    }
    const auto output = args.one("format").value_or("text");
    if (output != "text" && output != "json") {
        throw UsageError("--format takes text or json, not '" + output + "'");
    }
    options.output = output == "json" ? Output::json : Output::text;
    options.connectTimeout = wholeSeconds(args, "connect-timeout");
    options.idle = wholeSeconds(args, "idle").value_or(std::chrono::seconds(10));
    parseTrust(args, options.address, options.caFile, options.trustOnFirstUse);
    options.realtime = args.has("realtime");
    if (options.realtime && options.address.kind != SourceAddress::Kind::file) {
        throw UsageError("--realtime goes with a file: source only");
    }
    // Warnings are gathered in the options instead of being printed here. runLive writes them once
    // parseLive has returned, so a command line that fails a check shows its usage error without
    // them.
    options.token = readToken(args, options.warnings);
    options.publish = args.has("publish");
    if (options.publish && options.address.kind != SourceAddress::Kind::webSocket) {
        throw UsageError("--publish goes with a Signal K server (ws:// or wss://) only");
    }
#if VELKARO_LIVE_NETWORK
    // Without a token of its own, the one kept for this server; without
    // that too, none: a server with security off takes us as we are.
    options.token = chooseToken(options.address, options.token, options.warnings);
#endif
    return options;
}

// The seconds that --request-access waits for the owner's answer.
constexpr std::chrono::seconds kAccessWait = std::chrono::minutes(10);

// --request-access takes over the whole command and shares only the server address, --duration,
// --ca-file and --trust-on-first-use with a normal run. The arguments are checked alike in builds
// with and without the network; only the last step differs.
int requestAccess(const Arguments& args, const NumberFormat& format, std::ostream& out,
                  std::ostream& err) {
    if (args.positional.empty()) {
        throw UsageError("--request-access needs the Signal K server (ws://HOST:PORT)");
    }
    const auto address = parseSourceAddress(args.positional[0]);
    if (!address || address->kind != SourceAddress::Kind::webSocket) {
        throw UsageError("--request-access goes with a Signal K server (ws:// or wss://), not '" +
                         args.positional[0] + "'");
    }
    // This loop and the next list what is allowed, not what is forbidden, so that no option is
    // silently ignored. A new option of the live command is refused here until it is added.
    for (const auto& [name, value] : args.values) {
        if (name != "duration" && name != "ca-file") {
            throw UsageError("--request-access takes no --" + name);
        }
    }
    for (const auto& flag : args.flags) {
        if (flag != "request-access" && flag != "trust-on-first-use") {
            throw UsageError("--request-access takes no --" + flag);
        }
    }
    std::string caFile;
    bool trustOnFirstUse = false;
    parseTrust(args, *address, caFile, trustOnFirstUse);
    const auto wait = seconds(args, "duration", format);
    // Here --duration is the time to wait for the answer. It is rounded up to whole seconds: 0.2
    // becomes 1, where a plain cast would give 0, and 90.5 becomes 91.
    const auto waitSeconds = wait ? std::chrono::ceil<std::chrono::seconds>(*wait) : kAccessWait;
#if VELKARO_LIVE_NETWORK
    live::TlsTrust trust;
    trust.caFile = caFile;
    trust.firstUse = trustOnFirstUse;
    return runRequestAccess(*address, args.positional[0], waitSeconds, trust, out, err);
#else
    (void)out;
    (void)waitSeconds;
    err << "velkaro-cli live: cannot reach " << args.positional[0]
        << ": this build reads recordings only (file:PATH)\n";
    return 3;
#endif
}

// Control characters as \u escapes: C0, DEL and the C1 range (two bytes in
// UTF-8), which a terminal would obey.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Lies above every byte value, so it cannot be mistaken for a code that was found, not
        // even for the 0 of a NUL byte.
        unsigned code = 0x100; // none
        if (c < 0x20 || c == 0x7f) {
            code = c;
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            code = static_cast<unsigned char>(text[++i]);
        }
        if (code != 0x100) {
            // Room enough: the code is at most 0xff here, so the text is six characters and the
            // terminating zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            quoted += escaped;
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else {
            // The other bytes pass unchanged, so longer UTF-8 sequences reach the output as they
            // came.
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// Prints the events of a session and counts the updates.
class Printer {
  public:
    // Keeps references to both streams, which must outlive the printer; the number format is
    // copied.
    Printer(Output output, const NumberFormat& format, std::ostream& out, std::ostream& err,
            bool flush)
        : output_(output), format_(format), out_(out), err_(err), flush_(flush) {}

    // Only updates are counted, not notes or steady runs, and the callers compare that count with
    // --count. They do so after the whole batch is printed, so updates that come from one line
    // stay together even if they pass the limit.
    void print(const LiveEvents& events) {
        for (const std::string& note : events.notes) {
            err_ << "velkaro-cli live: " << printable(note) << "\n";
        }
        for (const LiveUpdate& update : events.updates) {
            printUpdate(update);
            ++updates_;
        }
        for (const SteadyRun& run : events.runs) {
            printRun(run);
        }
        // Notes alone cause no flush, as they go to the other stream.
        if (flush_ && !(events.updates.empty() && events.runs.empty())) {
            out_.flush();
        }
    }
    std::uint64_t updates() const { return updates_; }

  private:
    std::string number(double value, const NumberFormat& format) const {
        return FloatToStr(value, format);
    }
    std::string json(std::optional<double> value) const {
        // JSON wants a decimal point whatever format the user has chosen, so format_ is left aside
        // here. A missing value becomes null, without quotes.
        return value ? number(*value, NumberFormat{'.'}) : "null";
    }
    // "–" for no slip, as the window shows it.
    std::string text(std::optional<double> value) const {
        return value ? number(*value, format_) : "\u2013";
    }
    // Aligns to the right: "12.5" at width 8 gets four spaces in front. Text that is too long is
    // returned whole, so the columns shift but no digit is lost.
    static std::string pad(const std::string& text, std::size_t width) {
        // The dash is one column in three bytes.
        const std::size_t columns = text == "\u2013" ? 1 : text.size();
        return columns >= width ? text : std::string(width - columns, ' ') + text;
    }

    // One line per update in both formats, so JSON output can be read line by line. Engine and
    // source names are text from the source, hence jsonString or printable around them. The speed
    // source appears in JSON only.
    void printUpdate(const LiveUpdate& u) {
        if (output_ == Output::json) {
            out_ << "{\"time\": \"" << isoTime(u.time) << "\", \"engine\": " << jsonString(u.engine)
                 << ", \"rpm\": " << json(u.rpm) << ", \"speed_kmh\": " << json(u.speedKmh)
                 << ", \"theoretical_kmh\": " << json(u.theoreticalKmh)
                 << ", \"slip\": " << json(u.slip)
                 << ", \"slip_smoothed\": " << json(u.slipSmoothed)
                 << ", \"speed_source\": " << jsonString(u.speedSource) << "}\n";
            return;
        }
        out_ << isoTime(u.time) << "  engine " << printable(u.engine) << "  " << pad(text(u.rpm), 8)
             << " rpm  " << pad(text(u.speedKmh), 8) << " km/h  theory "
             << pad(text(u.theoreticalKmh), 8) << " km/h  slip " << pad(text(u.slip), 7)
             << " %  smoothed " << pad(text(u.slipSmoothed), 7) << " %\n";
    }

    // In JSON the values sit inside a "run" object, which is how a reader of the mixed lines tells
    // a steady run from an update.
    void printRun(const SteadyRun& r) {
        if (output_ == Output::json) {
            out_ << "{\"run\": {\"from\": \"" << isoTime(r.from) << "\", \"to\": \""
                 << isoTime(r.to) << "\", \"engine\": " << jsonString(r.engine)
                 << ", \"rpm\": " << json(r.rpm) << ", \"speed_kmh\": " << json(r.speedKmh)
                 << ", \"slip\": " << json(r.slip) << "}}\n";
            return;
        }
        out_ << "steady run " << isoTime(r.from) << " to " << isoTime(r.to) << "  engine "
             << printable(r.engine) << "  " << pad(text(r.rpm), 8) << " rpm  "
             << pad(text(r.speedKmh), 8) << " km/h  slip " << pad(text(r.slip), 7) << " %\n";
    }

    Output output_;
    NumberFormat format_;
    std::ostream& out_;
    std::ostream& err_;
    bool flush_;
    std::uint64_t updates_ = 0;
};

// What was seen, on standard error: the engines and sources (so that the
// owner can choose another), and what was dropped.
void summary(const LiveStream& stream, std::ostream& err) {
    const LiveSession& session = stream.session();
    err << "engines seen:";
    for (const auto& engine : session.engines()) {
        err << ' ' << printable(engine);
    }
    err << (session.engines().empty() ? " none\n" : "\n");
    for (const auto& seen : session.sources()) {
        // Anything but speedKmh is labelled as an engine's rpm, so a further quantity would need a
        // branch of its own here.
        err << "source "
            << (seen.quantity == Quantity::speedKmh ? "speed"
                                                    : "rpm engine " + printable(seen.engine))
            << ": " << printable(seen.source) << (seen.used ? " (used)" : "") << "\n";
    }
    err << "dropped: " << stream.drops().summary() << "\n";
}

// Plays a recording as fast as it can be read, or at its own pace with --realtime. --duration
// counts recorded time, not time on the clock. A read error halfway returns 3 without the final
// events and the summary; what was printed before stays.
int runFile(const LiveOptions& options, Printer& printer, std::ostream& err) {
    RecordingFile file(options.address.path);
    if (!file.opened()) {
        err << "velkaro-cli live: cannot open " << printable(options.address.path) << ": "
            << std::strerror(file.error()) << "\n";
        return 3;
    }
    LiveStream stream(file.format(), LiveClock::recorded, options.settings);
    LiveEvents events;
    const auto wallStart = std::chrono::steady_clock::now();
    std::optional<Time> firstRecorded;
    bool done = false;
    const auto onLine = [&](std::string_view line) {
        // The loop below tests `done` only between calls of next, so lines still handed over
        // within the same call have to be dropped here.
        if (done) {
            return;
        }
        events.clear();
        // The arrival time stays empty because the stream was built with LiveClock::recorded.
        stream.line(line, Time{}, events);
        const auto recorded = stream.lastRecorded();
        // Fixed by the first line after which a recorded time is known; the duration and the
        // pacing both count from it. Until then neither applies.
        if (recorded && !firstRecorded) {
            firstRecorded = recorded;
        }
        // Tested before printing, so the line that reaches the limit is not shown: with --duration
        // 10 and a first time of 12:00:00, a line of 12:00:09 is printed and one of 12:00:10 ends
        // the run.
        if (recorded && options.duration && *recorded - *firstRecorded >= *options.duration) {
            done = true;
            return;
        }
        if (recorded && options.realtime) {
            // Waits for a point in time, not for the gap between two lines, so the time spent on
            // handling lines does not add up. If that point has passed, the line is printed at
            // once.
            std::this_thread::sleep_until(wallStart + (*recorded - *firstRecorded));
        }
        printer.print(events);
        done = options.count && printer.updates() >= *options.count;
    };
    while (!done && file.next(onLine, stream.session().drops())) {
    }
    if (file.error() != 0) {
        err << "velkaro-cli live: cannot read " << printable(options.address.path) << ": "
            << std::strerror(file.error()) << "\n";
        return 3;
    }
    // finish can still call onLine, which is wanted at the end of the file but not after a limit
    // has stopped the run.
    if (!done) {
        file.finish(onLine, stream.session().drops());
    }
    // Without this the events of the last line would be printed and counted a second time.
    events.clear();
    stream.finish(events);
    printer.print(events);
    summary(stream, err);
    return 0;
}

#if VELKARO_LIVE_NETWORK
// Connects and works through the handlers, which capture the locals of this function by reference.
// The connection is declared after them and so is destroyed before them; keep that order.
int runNetwork(const LiveOptions& options, const std::string& sourceText, Printer& printer,
               std::ostream& err) {
    LiveStream stream(*formatOf(options.address), LiveClock::arrival, options.settings);
    LiveEvents events;
    ConnectionHandler handler;
    // The handler is needed to construct the connection, so this can be set only afterwards. The
    // line handler uses it unchecked, which is why it must be assigned before run is called.
    LiveConnection* connection = nullptr;
    PublishWatch published;
    std::optional<std::string> refusal;
    handler.line = [&](std::string_view line, Time arrival) {
        events.clear();
        stream.line(line, arrival, events);
        printer.print(events);
        if (options.publish) {
            for (const LiveUpdate& update : events.updates) {
                connection->send(signalKSlipDelta(update.engine, update.time, update.slipSmoothed));
                published.sent(arrival);
            }
            // Kept, not printed: the first refusal stops the connection and is reported after the
            // summary, where it turns the exit status into 4.
            if (!refusal && published.refused(arrival, stream.slipsSeen())) {
                refusal = PublishWatch::refusal(!options.token.empty(), sourceText);
                connection->stop();
            }
        }
        if (options.count && printer.updates() >= *options.count) {
            connection->stop();
        }
    };
    // Goes into the session's own tally of drops, the one runFile hands to its reader.
    handler.dropped = [&](Drop drop) { stream.session().drops().add(drop); };
    handler.status = [&](const std::string& text) {
        err << "velkaro-cli live: " << printable(text) << "\n";
    };
    ConnectionOptions transport;
    transport.token = options.token;
    transport.stopOnSignals = true;
    transport.connectTimeout = options.connectTimeout;
    transport.idle = options.idle;
    transport.trust.caFile = options.caFile;
    transport.trust.firstUse = options.trustOnFirstUse;
    std::string accessFile;
    if (options.trustOnFirstUse) {
        // The fingerprint kept from the first connection, if there was one.
        accessFile = accessFilePath();
        const auto warn = [&](const std::string& warning) {
            err << "velkaro-cli live: " << printable(warning) << "\n";
        };
        const std::string key = accessServerKey(options.address);
        const auto stored = storedAccess(accessFile, key, warn);
        if (stored) {
            transport.trust.pinned = stored->certificate;
        }
        // `key` and `warn` are captured by value because they end with this block, while the
        // handler is called later. `kept` is a copy of the stored entry, or an empty one.
        handler.trusted = [&, key, warn,
                           kept = stored.value_or(StoredAccess{})](const std::string& fingerprint) {
            // Starts from the stored entry so that only the certificate changes and its other
            // fields survive the write.
            StoredAccess access = kept;
            access.certificate = fingerprint;
            try {
                storeAccess(accessFile, key, access, warn);
            } catch (const std::runtime_error& e) {
                // A failed write does not end the run; it only replaces the message below, which
                // would claim that the fingerprint was kept.
                warn(std::string(e.what()) + "; trusted for this run only");
                return;
            }
            err << "velkaro-cli live: trusted the certificate of " << printable(sourceText)
                << " on first use (SHA-256 " << fingerprint << "); kept in "
                << printable(accessFile) << "\n";
        };
    }
    transport.watchSlips = options.publish;
    std::optional<LiveConnection> live;
    try {
        // The optional lets construction fail inside the try while the connection lives on after
        // it. `transport` is moved from here and must not be read again.
        live.emplace(options.address, std::move(transport), handler);
    } catch (const std::runtime_error& e) {
        err << "velkaro-cli live: --ca-file: " << printable(e.what()) << "\n";
        return 2;
    }
    connection = &*live;
    // A returned text means failure, and the function then leaves without the final events and the
    // summary.
    if (const auto failure = live->run(options.duration)) {
        err << "velkaro-cli live: " << (live->refused() ? "refused by " : "cannot reach ")
            << printable(sourceText) << ": " << printable(*failure) << "\n";
        // Tested before the plain refusal so that a changed certificate keeps its own exit status,
        // whatever refused() says.
        if (live->certificateChanged()) {
            err << "velkaro-cli live: if the server was given a new certificate on purpose, "
                   "remove its \"certificate\" from "
                << printable(accessFile) << "\n";
            return kCertificateChanged;
        }
        return live->refused() ? 4 : 3;
    }
    events.clear();
    stream.finish(events);
    printer.print(events);
    summary(stream, err);
    if (refusal) {
        err << "velkaro-cli live: " << printable(*refusal) << "\n";
        return 4;
    }
    return 0;
}

#else
// A build without the network libraries (a cross build) reads recordings only.
int runNetwork(const LiveOptions&, const std::string& sourceText, Printer&, std::ostream& err) {
    err << "velkaro-cli live: cannot reach " << sourceText
        << ": this build reads recordings only (file:PATH)\n";
    return 3;
}
#endif

// How long `auto` waits for the services on the network to answer.
constexpr auto kFindWait = std::chrono::seconds(5);

#if VELKARO_LIVE_NETWORK
// SOURCE auto: the live sources that announce themselves on the local
// network, listed on standard error, and the one chosen by the rule of
// sortByPreference (Signal K only with --publish); nothing when there is
// none or nothing can be looked for, said why.
std::optional<std::string> findSource(bool signalKOnly, std::ostream& err) {
    if (!canFindServices()) {
        err << "velkaro-cli live: cannot use auto: this build cannot look for sources on the "
               "network (it was built without Avahi)\n";
        return std::nullopt;
    }
    FoundServices found = findServices(kFindWait);
    if (signalKOnly) {
        // Done before the test for an empty list, so with --publish a network that offers only
        // NMEA 0183 counts as having no source. The order of the remaining services is kept.
        std::erase_if(found.services, [](const FoundService& service) {
            return service.kind == FoundService::Kind::nmea0183;
        });
    }
    if (found.services.empty()) {
        err << "velkaro-cli live: cannot use auto: "
            << (found.failure.empty() ? std::string("no ") +
                                            (signalKOnly ? "Signal K server"
                                                         : "Signal K server or "
                                                           "NMEA 0183 TCP "
                                                           "service") +
                                            " announced itself on the local network within " +
                                            std::to_string(kFindWait.count()) + " s"
                                      : "cannot look for sources: " + printable(found.failure))
            << "\n";
        return std::nullopt;
    }
    if (found.services.size() > 1) {
        err << "velkaro-cli live: found " << found.services.size()
            << " sources on the local network:\n";
        for (const FoundService& service : found.services) {
            err << "velkaro-cli live:   " << printable(describe(service)) << "\n";
        }
    }
    // The first entry is the choice, so the list must still be in order of preference at this
    // point.
    err << "velkaro-cli live: chose " << printable(describe(found.services[0])) << ": "
        << whyFirst(found.services) << "\n";
    // Returned as text, so that the find goes through the same parsing and option checks as a
    // SOURCE typed by the user.
    return sourceText(found.services[0]);
}
#else
// Same signature as the network version, so runLive needs no conditional code of its own.
std::optional<std::string> findSource(bool, std::ostream& err) {
    err << "velkaro-cli live: cannot use auto: this build reads recordings only (file:PATH); "
           "it cannot look for sources on the network\n";
    return std::nullopt;
}
#endif

} // namespace

int runLive(const Arguments& args, const NumberFormat& format, std::ostream& out,
            std::ostream& err) {
    if (args.has("request-access")) {
        return requestAccess(args, format, out, err);
    }
    // A copy, because `args` is const and the address found takes the place of "auto". Later
    // messages then name the actual server.
    Arguments given = args;
    if (!given.positional.empty() && given.positional[0] == "auto") {
        // Has to run before parseLive, which needs a concrete address to check the other options
        // against.
        const auto found = findSource(args.has("publish"), err);
        if (!found) {
            return 3;
        }
        given.positional[0] = *found;
    }
    const LiveOptions options = parseLive(given, format, err);
    for (const std::string& warning : options.warnings) {
        err << "velkaro-cli live: " << printable(warning) << "\n";
    }
    const bool file = options.address.kind == SourceAddress::Kind::file;
    // Live or paced output is flushed after each batch so that it shows at once, even through a
    // pipe. A recording read at full speed leaves that to the stream's buffer.
    Printer printer(options.output, format, out, err, !file || options.realtime);
    return file ? runFile(options, printer, err)
                : runNetwork(options, given.positional[0], printer, err);
}

} // namespace velkaro
