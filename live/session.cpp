// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/session.h"

#include "calc/speed_core.h"
#include "platform/extended.h"

#include <algorithm>
#include <cstdio>

namespace velkaro::live {

namespace {

// A value exactly 2 s old still counts as fresh, both in takeSource and in update. The note about
// a quiet source spells out "2 s", so the two must change together.
constexpr auto kStale = std::chrono::seconds(2);
constexpr auto kLate = std::chrono::seconds(2);
// A delay further than this from the known ones is put down to another clock of the source, not to
// lateness; see arrivedLate.
constexpr auto kOtherClock = std::chrono::minutes(10);
constexpr std::size_t kClocksPerSource = 2;
constexpr auto kApartFor = std::chrono::seconds(10);
// How long what a source said of its fix counts.
constexpr auto kFixCounts = std::chrono::seconds(10);
// Fewer values than this give no rate, so a source that has just appeared cannot win by one short
// gap.
constexpr std::size_t kRateFrom = 4;
constexpr double kClearlyLowerHdop = 0.8;
constexpr double kClearlyFaster = 1.5;

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string sourceKind(const Reading& reading) {
    return reading.quantity == Quantity::speedKmh ? "speed source "
                                                  : "rpm source of engine " + reading.engine + ": ";
}
// At exactly this speed a slip is still worked out.
constexpr double kSlowestKmh = 1;

// The theoretical speed at `rpm` (cup bonus included) as the speed command
// has it; nothing when its arithmetic fails.
std::optional<double> theoreticalKmh(const LiveSettings& settings, double rpm) {
    SpeedSteps steps;
    const SpeedSetup setup{settings.pitchInches, settings.gearRatio, rpm, 0, settings.cupped};
    if (computeSpeed(setup, steps) != MathFailure::none) {
        return std::nullopt;
    }
    return steps.theoreticalKmh;
}

// The speed goes in and the slip comes out through the same SlipSteps. Every failure becomes an
// empty result, which the callers count as Drop::arithmetic.
std::optional<double> slipPercent(double theoreticalKmh, double speedKmh) {
    SlipSteps steps;
    steps.gpsKmh = speedKmh;
    if (computeSlip(theoreticalKmh, steps) != MathFailure::none) {
        return std::nullopt;
    }
    return steps.slipPercent;
}

} // namespace

// `settings` is moved from first, so the other members must be built from settings_. This works
// because settings_ is declared before them in the class.
LiveSession::LiveSession(LiveSettings settings)
    : settings_(std::move(settings)), engine_(settings_.engine), smoother_(settings_.window),
      finder_(settings_.steady) {}

// `values` counts every value ever taken, while the ring keeps the last 8. After 10 values the
// newest is at 9 % 8 = 1 and the oldest kept at (10 - 8) % 8 = 2.
std::optional<double> SourceSeen::rate() const {
    const std::size_t kept = std::min(values, recent.size());
    if (kept < kRateFrom) {
        return std::nullopt;
    }
    const Time newest = recent[(values - 1) % recent.size()];
    const Time oldest = recent[(values - kept) % recent.size()];
    const std::chrono::duration<double> span = newest - oldest;
    // Values that all carry one time, or a clock that stepped back, give no usable span.
    if (!(span.count() > 0)) {
        return std::nullopt;
    }
    // n values have n - 1 gaps between them: 4 values over 1.5 s are 2 a second.
    return static_cast<double>(kept - 1) / span.count();
}

std::string valueKey(const Reading& reading, bool withSource) {
    // Indexed by the number of the Quantity, so the letters must follow the order of that enum,
    // and a new quantity needs its own letter here.
    static constexpr char kKinds[] = {'s', 'r', 'q', 'h'};
    std::string key(1, kKinds[static_cast<std::size_t>(reading.quantity)]);
    key += reading.engine;
    if (withSource) {
        // The zero byte parts engine from source; without it engine "1" with source "2x" and
        // engine "12" with source "x" would share a key.
        key += '\0';
        key += reading.source;
    }
    return key;
}

// Asking again for a known engine and source changes nothing, so LiveStream::line and add can both
// call it for one reading. A fix quality or HDOP reading takes up a source name too.
bool LiveSession::admit(const Reading& reading) {
    const bool newEngine =
        reading.quantity == Quantity::engineRpm && !engineSet_.contains(reading.engine);
    const bool newSource = !sourceNames_.contains(reading.source);
    // Both limits are tested before either name is stored, so a refused reading uses up no place.
    if ((newEngine && engineSet_.size() >= kMaxEngines) ||
        (newSource && sourceNames_.size() >= kMaxSources)) {
        drops_.add(Drop::overLimit);
        return false;
    }
    if (newEngine) {
        engineSet_.insert(reading.engine);
        engines_.push_back(reading.engine);
    }
    if (newSource) {
        sourceNames_.insert(reading.source);
    }
    return true;
}

// Tells whether the reading comes from the source to use for its value, switching sources where
// needed. What the source sent is noted before any decision, so a source that is passed over still
// has a current time, value and rate when it is compared later.
bool LiveSession::takeSource(const Reading& reading, Time time, LiveEvents& events) {
    const auto named = [&](const std::string& source) {
        return std::find(settings_.sources.begin(), settings_.sources.end(), source) !=
               settings_.sources.end();
    };
    // The index stored is the position the new entry is about to get. Entries are never removed,
    // so indexes stay valid where references would not survive the vector's growth; `seen` is
    // therefore taken only after push_back.
    const auto [entry, added] = sourceIndex_.try_emplace(valueKey(reading), sources_.size());
    if (added) {
        sources_.push_back({reading.quantity,
                            reading.engine,
                            reading.source,
                            false,
                            time,
                            reading.value,
                            std::nullopt,
                            false,
                            {},
                            0});
    }
    const std::size_t self = entry->second;
    SourceSeen& seen = sources_[self];
    seen.last = time;
    seen.latest = reading.value;
    seen.recent[seen.values % seen.recent.size()] = time;
    ++seen.values;
    const std::string value = valueKey(reading, false);
    const bool isNamed = named(reading.source);
    if (!settings_.sources.empty()) {
        if (isNamed) {
            namedValues_.insert(value);
        }
        const bool allHeard = std::all_of(settings_.sources.begin(), settings_.sources.end(),
                                          [&](const auto& s) { return sourceNames_.contains(s); });
        // With gps1 and gps2 named, a speed from gps3 is refused until both have sent something,
        // and for good once either has given a speed. If both have been heard and neither gives a
        // speed, gps3 may supply it. Any admitted reading, even a fix quality, counts as heard.
        if (!isNamed && (namedValues_.contains(value) || !allHeard)) {
            return false;
        }
    }
    const auto used = usedIndex_.find(value);
    if (used == usedIndex_.end()) {
        sources_[self].used = true;
        usedIndex_.emplace(value, self);
        return true;
    }
    if (used->second == self) {
        return true;
    }
    SourceSeen& current = sources_[used->second];
    // Quiet is judged only when another source sends a value; no timer runs. If the source in use
    // last sent at 0 s, a rival's value at 2.0 s changes nothing, but one at 2.1 s takes over.
    const bool quiet = time - current.last > kStale;
    const bool namedOverUnnamed = isNamed && !named(current.source);
    std::optional<std::string> why;
    // Only speed sources are weighed by quality. An rpm source in use gives way only when it falls
    // quiet or a named source replaces an unnamed one.
    if (!quiet && !namedOverUnnamed && reading.quantity == Quantity::speedKmh) {
        why = better(sources_[self], current, time);
    }
    if (!namedOverUnnamed && !quiet && !why) {
        compare(sources_[self], current, time, events);
        return false;
    }
    if (quiet) {
        events.notes.push_back(sourceKind(reading) + current.source + " quiet for over 2 s; now " +
                               reading.source);
    } else if (why) {
        events.notes.push_back(sourceKind(reading) + reading.source + " " + *why + " than " +
                               current.source + "; now " + reading.source);
    }
    // The flags mirror usedIndex_ for those who read sources(), so both must change together to
    // keep one source in use per value.
    current.used = false;
    sources_[self].used = true;
    used->second = self;
    return true;
}

// An empty result means the candidate is worse or there is no telling difference; takeSource keeps
// the source in use in both cases.
std::optional<std::string> LiveSession::better(const SourceSeen& candidate, const SourceSeen& inUse,
                                               Time time) const {
    const auto fixOf = [&](const SourceSeen& seen) {
        const auto found = fixes_.find(seen.source);
        return found == fixes_.end() ? FixSeen{} : found->second;
    };
    const FixSeen mine = fixOf(candidate), theirs = fixOf(inUse);
    const auto counts = [time](Time said) { return time - said <= kFixCounts; };
    // An unknown, outdated or equal quality leaves the choice to HDOP. A known worse quality
    // returns at once, so that a fast source with a poor fix cannot win by its rate.
    if (mine.quality && theirs.quality && counts(mine.qualityTime) && counts(theirs.qualityTime) &&
        *mine.quality != *theirs.quality) {
        if (*mine.quality < *theirs.quality) {
            return std::nullopt;
        }
        return std::string("has a better fix (") + fixQualityText(*mine.quality) + " against " +
               fixQualityText(*theirs.quality) + ")";
    }
    // The margin is tested both ways: 0.7 against 1.0 wins, 1.0 against 0.7 loses, and 0.9 against
    // 1.0 is too close and goes on to the rates.
    if (mine.hdop && theirs.hdop && counts(mine.hdopTime) && counts(theirs.hdopTime)) {
        if (*mine.hdop < kClearlyLowerHdop * *theirs.hdop) {
            return "has a lower HDOP (" + oneDecimal(*mine.hdop) + " against " +
                   oneDecimal(*theirs.hdop) + ")";
        }
        if (*theirs.hdop < kClearlyLowerHdop * *mine.hdop) {
            return std::nullopt;
        }
    }
    const auto mineRate = candidate.rate(), theirRate = inUse.rate();
    // 3 values a second against 2 is just enough. As the factor is above 1, two sources with
    // similar rates do not keep taking over from each other.
    if (mineRate && theirRate && *mineRate >= kClearlyFaster * *theirRate) {
        return "updates more often (" + oneDecimal(*mineRate) + "/s against " +
               oneDecimal(*theirRate) + "/s)";
    }
    return std::nullopt;
}

// Runs for a value that was not used, against the latest value of the source in use. Only a value
// back within 5 % ends the spell and allows another note.
void LiveSession::compare(SourceSeen& other, const SourceSeen& inUse, Time time,
                          LiveEvents& events) {
    // A check, not a shown number: plain doubles do.
    const double apart =
        other.latest > inUse.latest ? other.latest - inUse.latest : inUse.latest - other.latest;
    // The margin is relative to the source in use: against 40 km/h, 42 still agrees and 42.5 does
    // not. At 0, any other value is apart.
    if (!(apart > 0.05 * inUse.latest)) {
        other.apartSince.reset();
        other.apartNamed = false;
        return;
    }
    if (!other.apartSince) {
        other.apartSince = time;
    }
    // The spell is measured from its first value apart, and the note comes with the first value at
    // least 10 s later.
    if (!other.apartNamed && time - *other.apartSince >= kApartFor) {
        other.apartNamed = true;
        const std::string kind = other.quantity == Quantity::speedKmh
                                     ? "speed source "
                                     : "rpm source of engine " + other.engine + ": ";
        events.notes.push_back(kind + other.source + " over 5 % off " + inUse.source +
                               " (in use) for 10 s");
    }
}

// Fix readings are only stored for better() to use. A speed or rpm must pass takeSource before it
// becomes the latest value, and each one that does brings an update once both are known.
void LiveSession::add(const Reading& reading, Time time, LiveEvents& events) {
    if (!admit(reading)) {
        return;
    }
    // Stored by source name alone and never passed to takeSource, so a source that reports only
    // its fix does not appear in sources().
    if (reading.quantity == Quantity::fixQuality) {
        FixSeen& fix = fixes_[reading.source];
        fix.quality = static_cast<FixQuality>(static_cast<int>(reading.value));
        fix.qualityTime = time;
        return;
    }
    if (reading.quantity == Quantity::hdop) {
        FixSeen& fix = fixes_[reading.source];
        fix.hdop = reading.value;
        fix.hdopTime = time;
        return;
    }
    if (reading.quantity == Quantity::engineRpm) {
        // With no engine set, the first rpm reading decides it for the whole session. Other
        // engines are passed over without being counted as drops, though admit has already listed
        // them in engines().
        if (engine_.empty()) {
            engine_ = reading.engine;
        }
        if (reading.engine != engine_) {
            return;
        }
    }
    if (!takeSource(reading, time, events)) {
        return;
    }
    Latest& latest = reading.quantity == Quantity::speedKmh ? speed_ : rpm_;
    latest = {reading.value, time, true};
    if (reading.quantity == Quantity::speedKmh) {
        speedSource_ = reading.source;
    }
    if (speed_.seen && rpm_.seen) {
        update(time, events);
    }
}

// Without a theoretical speed there is no update at all. When only the slip fails, the update
// still goes out without it; both cases are counted.
void LiveSession::update(Time time, LiveEvents& events) {
    const auto theoretical = theoreticalKmh(settings_, rpm_.value);
    if (!theoretical) {
        drops_.add(Drop::arithmetic);
        return;
    }
    LiveUpdate update{time, engine_, rpm_.value, speed_.value, *theoretical, {}, {}, speedSource_};
    // One of the two values has usually just come in, so this mostly tests the age of the other: a
    // speed from 0 s with an rpm at 2.5 s gives no slip.
    const bool current = time - speed_.time <= kStale && time - rpm_.time <= kStale;
    if (current && rpm_.value != 0 && speed_.value >= kSlowestKmh) {
        update.slip = slipPercent(*theoretical, speed_.value);
        if (!update.slip) {
            drops_.add(Drop::arithmetic);
        }
    }
    // The smoother is told of updates without a slip as well, so it sees the time pass.
    update.slipSmoothed = smoother_.add(time, update.slip);
    // An update without a slip is a gap to the finder. Either call can hand back a finished
    // stretch, which report turns into a run.
    report(update.slip ? finder_.add(time, rpm_.value, speed_.value) : finder_.gap(), events);
    // The update is moved away here, so its slip must have been read before.
    events.updates.push_back(std::move(update));
}

void LiveSession::report(const std::optional<SteadyStretch>& stretch, LiveEvents& events) {
    if (!stretch) {
        return;
    }
    const auto theoretical = theoreticalKmh(settings_, stretch->rpm);
    // Worked out afresh from the mean rpm and mean speed, not averaged from the slips of the
    // updates. A failure in either step counts as one drop, and the run is not reported.
    const auto slip = theoretical ? slipPercent(*theoretical, stretch->speedKmh) : std::nullopt;
    if (!slip) {
        drops_.add(Drop::arithmetic);
        return;
    }
    events.runs.push_back(
        {stretch->from, stretch->to, engine_, stretch->rpm, stretch->speedKmh, *slip});
}

void LiveSession::finish(LiveEvents& events) {
    report(finder_.finish(), events);
}

// The readers are kept between calls, since an NMEA sentence may need the time of an earlier one.
// The lines of one stream must therefore go through the same LineReader, in order.
void LineReader::read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops) {
    switch (format_) {
    case LiveFormat::signalK:
        signalK_.read(line, readings, drops);
        return;
    case LiveFormat::nmea0183:
        nmea_.read(line, readings, drops);
        return;
    }
}

LiveStream::LiveStream(LiveFormat format, LiveClock clock, LiveSettings settings)
    : clock_(clock), session_(std::move(settings)), reader_(format) {}

// The reading must carry a time. Only the last stamp of each value and source is kept, and both
// time and value must match it: an unchanged speed with a newer timestamp is new, and so is an
// older pair sent again after a different one.
bool LiveStream::repeated(const Reading& reading) {
    const auto [stamp, added] =
        stamps_.try_emplace(valueKey(reading), Stamp{*reading.recorded, reading.value});
    if (added) {
        return false;
    }
    const bool again =
        stamp->second.time == *reading.recorded && stamp->second.value == reading.value;
    stamp->second = {*reading.recorded, reading.value};
    return again;
}

// The reading must carry a time. The delay can be negative when the source's clock runs ahead of
// ours; only differences between delays matter.
bool LiveStream::arrivedLate(const Reading& reading, Time arrival) {
    const auto delay = arrival - *reading.recorded;
    const auto [entry, added] = delays_.try_emplace(valueKey(reading));
    auto& clocks = entry->second;
    if (added) {
        clocks.push_back(delay);
        return false;
    }
    const auto distance = [delay](std::chrono::microseconds clock) {
        return delay > clock ? delay - clock : clock - delay;
    };
    auto nearest = std::min_element(clocks.begin(), clocks.end(),
                                    [&](auto a, auto b) { return distance(a) < distance(b); });
    // Once both places are taken, a delay far from either is judged by the nearer: with 0.1 s and
    // 2 days known, a delay of 1 hour is late.
    if (distance(*nearest) > kOtherClock && clocks.size() < kClocksPerSource) {
        clocks.push_back(delay);
        return false;
    }
    // The usual delay only ever falls. After 0.3 s and then 0.2 s, the limit is 2.2 s.
    if (delay < *nearest) {
        *nearest = delay;
        return false;
    }
    return delay - *nearest > kLate;
}

void LiveStream::line(std::string_view text, Time arrival, LiveEvents& events) {
    readings_.clear();
    DropCounts& drops = session_.drops();
    FpCommand command;
    reader_.read(text, readings_, drops);
    for (const Reading& reading : readings_) {
        // Asked before anything is remembered, so that stamps_ and delays_ grow only for tracked
        // engines and sources. A refused reading stops here and is counted once.
        if (!session_.admit(reading)) {
            continue;
        }
        if (reading.quantity == Quantity::fixQuality || reading.quantity == Quantity::hdop) {
            // Of a fix, not a value shown: neither repeats nor lateness matter.
            const Time said = clock_ == LiveClock::arrival
                                  ? arrival
                                  : reading.recorded.value_or(lastRecorded_.value_or(Time{}));
            // By a recording's clock, a fix without a time of its own takes the last time reached.
            // Before there is one it gets the start of 1970, and so soon counts as too old to
            // weigh.
            session_.add(reading, said, events);
            continue;
        }
        // Tested before lateness, so a value sent again counts as a repeat, not as late, and its
        // long delay never reaches delays_.
        if (reading.ownTimestamp && reading.recorded && repeated(reading)) {
            // A server sends its latest value of each path again on every
            // subscribe, with the timestamp it had.
            ++repeats_;
            continue;
        }
        if (clock_ == LiveClock::arrival) {
            if (reading.ownTimestamp && reading.recorded && arrivedLate(reading, arrival)) {
                drops.add(Drop::late);
                continue;
            }
            session_.add(reading, arrival, events);
            continue;
        }
        if (!reading.recorded) {
            drops.add(Drop::noTime);
            continue;
        }
        // Equal times pass, as several sentences can share the time of one RMC. The time is common
        // to all sources, so a value older than the latest one from any other source is dropped.
        if (lastRecorded_ && *reading.recorded < *lastRecorded_) {
            drops.add(Drop::timeWentBack);
            continue;
        }
        lastRecorded_ = reading.recorded;
        session_.add(reading, *reading.recorded, events);
    }
}

} // namespace velkaro::live
