// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/nmea0183.h"
#include "live/reading.h"
#include "live/signalk.h"
#include "live/smoothing.h"
#include "live/source_address.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velkaro::live {

// What the owner sets for a live session, as for the slip command: pitch,
// gear ratio and cup. No defaults replace a zero here.
struct LiveSettings {
    double pitchInches = 0;
    double gearRatio = 0;
    bool cupped = false;
    std::string engine;               // propulsion id or NMEA engine number; empty: first seen
    std::vector<std::string> sources; // preferred sources; otherwise the first seen per value
    std::chrono::microseconds window = std::chrono::seconds(3);
    std::chrono::microseconds steady = std::chrono::seconds(10);
};

// One update: the latest speed and rpm of the engine, and the slip worked out
// from them with the slip command's steps. No slip (absent, "–") when either
// value is more than 2 s old, the engine stands still or the boat makes less
// than 1 km/h.
struct LiveUpdate {
    Time time{};
    std::string engine;
    double rpm = 0;
    double speedKmh = 0;
    double theoreticalKmh = 0;
    std::optional<double> slip;         // percent, two decimals
    std::optional<double> slipSmoothed; // percent, two decimals
    std::string speedSource;            // the source of speedKmh
};

// A steady stretch of the recording: the means and the slip of the means.
struct SteadyRun {
    Time from{}, to{};
    std::string engine;
    double rpm = 0;
    double speedKmh = 0;
    double slip = 0; // percent, two decimals
};

// What one line or reading brought; the caller shows it and clears it.
struct LiveEvents {
    std::vector<LiveUpdate> updates;
    std::vector<SteadyRun> runs;
    // For the status: "speed source gps1 quiet for over 2 s; now gps2".
    std::vector<std::string> notes;
    void clear() {
        updates.clear();
        runs.clear();
        notes.clear();
    }
};

// A source of a value, and whether it is the one in use.
struct SourceSeen {
    Quantity quantity;
    std::string engine; // rpm only
    std::string source;
    bool used;
    Time last{};       // of its latest value
    double latest = 0; // that value
    // Since when it has been over 5 % off the source in use, and whether
    // that has been said.
    std::optional<Time> apartSince;
    bool apartNamed = false;
    // The times of its latest values, for its rate: a ring of the last 8.
    std::array<Time, 8> recent{};
    std::size_t values = 0;
    // Values a second over its recent ones; none before it has sent 4.
    std::optional<double> rate() const;
};

// What a GNSS source says of its fix, with when it said it.
struct FixSeen {
    std::optional<FixQuality> quality;
    Time qualityTime{};
    std::optional<double> hdop;
    Time hdopTime{};
};

// The calculation over readings that already carry their time. Pure: it
// reads no clock.
//
// Of several sources of a value (the speed; the rpm of the engine in use)
// one is used while it is fresh; when it has sent nothing for over 2 s the
// next fresh one takes over, with a note. With LiveSettings::sources the
// choice is strict: a value that a named source gives comes from named
// sources only, ever; until every named source has been heard from, the
// values of unnamed ones wait, as they may turn out to be of that kind.
// A fresh source that stays over 5 % off the one in use for 10 s is named
// in a note, once until it agrees again.
//
// Of fresh speed sources the data itself may prefer another than the one in
// use; it takes over with a note, at its next value, when it is better by
//   1. its fix quality (no fix < GNSS < differential < RTK float < RTK
//      fixed), when both sources said theirs within 10 s; else, or if equal,
//   2. its HDOP, when both gave one within 10 s and it is under 4/5 of the
//      other's; else, unless the other's is under 4/5 of its own,
//   3. its rate: at least 1.5 times as many values a second, over the last
//      8 values of each (known from 4 values on).
// A source that is worse by 1 or 2 stops the comparison; with no telling
// difference the source in use stays. Quality and HDOP count for the source
// that gave them, by its name: a receiver's GGA weighs its own RMC.
//   gps1 GNSS HDOP 0.9 at 10/s; gps2 differential HDOP 1.4 at 1/s -> gps2
//   gps1 and gps2 GNSS, HDOP 1.0 and 0.7 -> gps2 (0.7 < 0.8)
//   gps1 and gps2 GNSS, HDOP 1.0 and 0.9; gps1 2/s, gps2 10/s -> gps2
// With LiveSettings::sources the preference chooses among the named only.
//   settings {21, 2}; speed 40 km/h at 0 s, rpm 5500 at 0.5 s
//   -> update {0.5 s, rpm 5500, speed 40, theoretical 88.011, slip 54.55}
//
// At most 16 engines and 16 source names are tracked, found by hash: the
// values of any more are dropped and counted (Drop::overLimit), so a source
// that makes up ids costs neither time nor memory.
class LiveSession {
  public:
    static constexpr std::size_t kMaxEngines = 16;
    static constexpr std::size_t kMaxSources = 16;

    explicit LiveSession(LiveSettings settings);
    // Whether the reading's engine and source are tracked, taking them on
    // while there is room; a reading that is not is counted here.
    bool admit(const Reading& reading);
    void add(const Reading& reading, Time time, LiveEvents& events);
    // The end of the input: reports the open steady run if it is one.
    void finish(LiveEvents& events);

    const LiveSettings& settings() const { return settings_; }
    const std::vector<std::string>& engines() const { return engines_; } // in the order seen
    const std::vector<SourceSeen>& sources() const { return sources_; }
    DropCounts& drops() { return drops_; }
    const DropCounts& drops() const { return drops_; }

  private:
    struct Latest {
        double value = 0;
        Time time{};
        bool seen = false;
    };
    bool takeSource(const Reading& reading, Time time, LiveEvents& events);
    void compare(SourceSeen& other, const SourceSeen& inUse, Time time, LiveEvents& events);
    // Why `candidate` is the better speed source; nothing when it is not.
    std::optional<std::string> better(const SourceSeen& candidate, const SourceSeen& inUse,
                                      Time time) const;
    void update(Time time, LiveEvents& events);
    void report(const std::optional<SteadyStretch>& stretch, LiveEvents& events);

    LiveSettings settings_;
    std::string engine_;
    Latest speed_, rpm_;
    std::string speedSource_;
    SlipSmoother smoother_;
    SteadyRunFinder finder_;
    std::vector<std::string> engines_;
    std::unordered_set<std::string> engineSet_, sourceNames_;
    std::vector<SourceSeen> sources_;
    // By valueKey(): the entry of each source of a value, the one in use.
    std::unordered_map<std::string, std::size_t> sourceIndex_, usedIndex_;
    // Values (valueKey without source) that a named source has given.
    std::unordered_set<std::string> namedValues_;
    // By source name, of tracked sources only.
    std::unordered_map<std::string, FixSeen> fixes_;
    DropCounts drops_;
};

// "quantity, engine, source" as one hash key; without the source: the value.
std::string valueKey(const Reading& reading, bool withSource = true);

// The reader of a source's format: one line (a WebSocket message, a
// sentence, a line of a recording) into readings.
class LineReader {
  public:
    explicit LineReader(LiveFormat format) : format_(format) {}
    void read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops);
    LiveFormat format() const { return format_; }
    // Slip values a Signal K server sent.
    std::uint64_t slips() const { return signalK_.slips(); }

  private:
    LiveFormat format_;
    SignalKReader signalK_;
    Nmea0183Reader nmea_;
};

// A network source goes by the time of arrival; a recording by its own time,
// so that it gives the same results read fast or in real time.
enum class LiveClock { arrival, recorded };

// One stream of lines (WebSocket messages, sentences, lines of a file)
// through its reader into a session. This is what a transport, the CLI or a
// window drives:
//   LiveStream stream(LiveFormat::signalK, LiveClock::arrival, settings);
//   stream.line(message, now, events);   // for each message
//   stream.finish(events);               // at the end
class LiveStream {
  public:
    LiveStream(LiveFormat format, LiveClock clock, LiveSettings settings);
    void line(std::string_view text, Time arrival, LiveEvents& events);
    void finish(LiveEvents& events) { session_.finish(events); }

    LiveSession& session() { return session_; }
    const LiveSession& session() const { return session_; }
    const DropCounts& drops() const { return session_.drops(); }
    // Values sent again after a reconnect (same value, same timestamp as the
    // last one of their path and source), passed over.
    std::uint64_t repeats() const { return repeats_; }
    // Over a network, a value that comes more than 2 s later than its
    // source's usual delay is dropped (Drop::late), never shown as current:
    // the backlog of a server that froze, the old values it sends again on
    // subscribing. The usual delay is the smallest time from the value's own
    // timestamp to its arrival seen so far, so a server clock off ours by a
    // constant (no real-time clock on board) does no harm. A source may
    // stamp with two clocks at once (a GPS receiver's time on RMC, the
    // server's on VTG): delays over 10 minutes apart are told apart as two.
    //   delays 0.3 s, 0.2 s, 0.4 s: current; then 12.5 s: late
    //   delays 2 days (RMC), 0.1 s (VTG), 2 days + 0.2 s: all current
    std::uint64_t late() const { return session_.drops().count(Drop::late); }
    // The latest time a recording gave, for reading it at its own pace.
    std::optional<Time> lastRecorded() const { return lastRecorded_; }
    // Slip values a Signal K server sent (ours, when we publish).
    std::uint64_t slipsSeen() const { return reader_.slips(); }

  private:
    struct Stamp {
        Time time;
        double value;
    };
    bool repeated(const Reading& reading);
    bool arrivedLate(const Reading& reading, Time arrival);

    LiveClock clock_;
    LiveSession session_;
    LineReader reader_;
    std::vector<Reading> readings_;
    // By valueKey(), of tracked engines and sources only.
    std::unordered_map<std::string, Stamp> stamps_;
    // The smallest delay of each clock a source stamps with.
    std::unordered_map<std::string, std::vector<std::chrono::microseconds>> delays_;
    std::optional<Time> lastRecorded_;
    std::uint64_t repeats_ = 0;
};

} // namespace velkaro::live
