// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/session.h"

#include "calc/speed_core.h"
#include "platform/extended.h"

#include <algorithm>

namespace velkaro::live {

namespace {

constexpr auto kStale = std::chrono::seconds(2);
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

std::optional<double> slipPercent(double theoreticalKmh, double speedKmh) {
    SlipSteps steps;
    steps.gpsKmh = speedKmh;
    if (computeSlip(theoreticalKmh, steps) != MathFailure::none) {
        return std::nullopt;
    }
    return steps.slipPercent;
}

} // namespace

LiveSession::LiveSession(LiveSettings settings)
    : settings_(std::move(settings)), engine_(settings_.engine), smoother_(settings_.window),
      finder_(settings_.steady) {}

bool LiveSession::takeSource(const Reading& reading) {
    const auto preferred = [&](const std::string& source) {
        return std::find(settings_.sources.begin(), settings_.sources.end(), source) !=
               settings_.sources.end();
    };
    SourceSeen* used = nullptr;
    SourceSeen* self = nullptr;
    for (auto& seen : sources_) {
        if (seen.quantity != reading.quantity || seen.engine != reading.engine) {
            continue;
        }
        if (seen.used) {
            used = &seen;
        }
        if (seen.source == reading.source) {
            self = &seen;
        }
    }
    if (!self) {
        sources_.push_back({reading.quantity, reading.engine, reading.source, false});
        self = &sources_.back();
        used = nullptr;
        for (auto& seen : sources_) {
            if (seen.used && seen.quantity == reading.quantity && seen.engine == reading.engine) {
                used = &seen;
            }
        }
    }
    if (!used || (!preferred(used->source) && preferred(self->source))) {
        if (used) {
            used->used = false;
        }
        self->used = true;
        return true;
    }
    return used == self;
}

bool LiveSession::takeEngine(const Reading& reading) {
    if (std::find(engines_.begin(), engines_.end(), reading.engine) == engines_.end()) {
        engines_.push_back(reading.engine);
    }
    if (engine_.empty()) {
        engine_ = reading.engine;
    }
    return reading.engine == engine_;
}

void LiveSession::add(const Reading& reading, Time time, LiveEvents& events) {
    if (reading.quantity == Quantity::engineRpm && !takeEngine(reading)) {
        return;
    }
    if (!takeSource(reading)) {
        return;
    }
    Latest& latest = reading.quantity == Quantity::speedKmh ? speed_ : rpm_;
    latest = {reading.value, time, true};
    if (speed_.seen && rpm_.seen) {
        update(time, events);
    }
}

void LiveSession::update(Time time, LiveEvents& events) {
    const auto theoretical = theoreticalKmh(settings_, rpm_.value);
    if (!theoretical) {
        drops_.add(Drop::arithmetic);
        return;
    }
    LiveUpdate update{time, engine_, rpm_.value, speed_.value, *theoretical, {}, {}};
    const bool current = time - speed_.time <= kStale && time - rpm_.time <= kStale;
    if (current && rpm_.value != 0 && speed_.value >= kSlowestKmh) {
        update.slip = slipPercent(*theoretical, speed_.value);
        if (!update.slip) {
            drops_.add(Drop::arithmetic);
        }
    }
    update.slipSmoothed = smoother_.add(time, update.slip);
    report(update.slip ? finder_.add(time, rpm_.value, speed_.value) : finder_.gap(), events);
    events.updates.push_back(std::move(update));
}

void LiveSession::report(const std::optional<SteadyStretch>& stretch, LiveEvents& events) {
    if (!stretch) {
        return;
    }
    const auto theoretical = theoreticalKmh(settings_, stretch->rpm);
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

LiveStream::LiveStream(LiveFormat format, LiveClock clock, LiveSettings settings)
    : format_(format), clock_(clock), session_(std::move(settings)) {}

bool LiveStream::repeated(const Reading& reading) {
    for (auto& stamp : stamps_) {
        if (stamp.quantity == reading.quantity && stamp.engine == reading.engine &&
            stamp.source == reading.source) {
            const bool again = stamp.time == *reading.recorded && stamp.value == reading.value;
            stamp.time = *reading.recorded;
            stamp.value = reading.value;
            return again;
        }
    }
    stamps_.push_back(
        {reading.quantity, reading.engine, reading.source, *reading.recorded, reading.value});
    return false;
}

void LiveStream::line(std::string_view text, Time arrival, LiveEvents& events) {
    readings_.clear();
    DropCounts& drops = session_.drops();
    FpCommand command;
    if (format_ == LiveFormat::signalK) {
        signalK_.read(text, readings_, drops);
    } else {
        nmea_.read(text, readings_, drops);
    }
    for (const Reading& reading : readings_) {
        if (reading.ownTimestamp && reading.recorded && repeated(reading)) {
            // A server sends its latest value of each path again on every
            // subscribe, with the timestamp it had.
            ++repeats_;
            continue;
        }
        if (clock_ == LiveClock::arrival) {
            session_.add(reading, arrival, events);
            continue;
        }
        if (!reading.recorded) {
            drops.add(Drop::noTime);
            continue;
        }
        if (lastRecorded_ && *reading.recorded < *lastRecorded_) {
            drops.add(Drop::timeWentBack);
            continue;
        }
        lastRecorded_ = reading.recorded;
        session_.add(reading, *reading.recorded, events);
    }
}

} // namespace velkaro::live
