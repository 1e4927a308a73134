// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace velkaro::live;

// Times a live stream line by line, once with Signal K deltas and once with NMEA 0183 sentences.
// Each benchmark generates its 20,000 lines up front, and runLines feeds one per iteration into a
// LiveStream with the settings of boat(). After the last line a fresh stream takes over, because
// the times in the lines start again.
LiveSettings boat() {
    LiveSettings settings;
    settings.pitchInches = 21;
    settings.gearRatio = 2;
    return settings;
}

// Deltas as a Signal K server sends them for an NMEA 0183 source: speed and
// revolutions in turn, ten a second, each in a message of its own.
std::vector<std::string> deltas(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        char line[512];
        // With 20,000 lines the last one is at 1,999,900 ms, written 10:33:19.900. The hour is
        // fixed, so from 36,000 lines on the minutes would wrap and time would jump back.
        const int ms = i * 100;
        const bool speed = i % 2 == 0;
        std::snprintf(line, sizeof line,
                      R"({"context":"vessels.urn:mrn:imo:mmsi:211000001","updates":[{"source":)"
                      R"({"sentence":"%s","talker":"%s","type":"NMEA0183","label":"run-up"},)"
                      R"("$source":"run-up.%s","timestamp":"2026-12-15T10:%02d:%02d.%03dZ",)"
                      R"("values":[{"path":"%s","value":%.6f}]}]})",
                      speed ? "RMC" : "RPM", speed ? "GP" : "ER", speed ? "GP" : "ER",
                      ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
                      speed ? "navigation.speedOverGround" : "propulsion.engine_1.revolutions",
                      speed ? 12.3 + (i % 7) * 0.01 : 75.0 + (i % 5) * 0.1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> sentences(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        char body[128];
        const int s = i / 2;
        if (i % 2 == 0) {
            std::snprintf(body, sizeof body,
                          "GPRMC,%02d%02d%02d.00,A,5430.000,N,01030.000,E,%.2f,45.0,151226,,,A",
                          10 + s / 3600 % 12, s / 60 % 60, s % 60, 23.9 + (i % 7) * 0.01);
        } else {
            std::snprintf(body, sizeof body, "ERRPM,E,1,%d,,A", 3500 + i % 9);
        }
        // The NMEA checksum is the XOR of the characters between "$" and "*", both excluded,
        // written as two hex digits.
        unsigned sum = 0;
        for (const char* c = body; *c; ++c) {
            sum ^= static_cast<unsigned char>(*c);
        }
        char line[160];
        std::snprintf(line, sizeof line, "$%s*%02X", body, sum);
        lines.push_back(line);
    }
    return lines;
}

// Parse and compute of one update: the line read, the speed or rpm
// converted, the theoretical speed and slip, smoothing and steady runs.
void runLines(benchmark::State& state, LiveFormat format, const std::vector<std::string>& lines) {
    LiveStream stream(format, LiveClock::recorded, boat());
    LiveEvents events;
    std::size_t i = 0;
    for (auto _ : state) {
        // Keeps the events of one line only; otherwise they would pile up over the run.
        events.clear();
        stream.line(lines[i], Time{}, events);
        benchmark::DoNotOptimize(events.updates.data());
        if (++i == lines.size()) {
            // Building the new stream is kept out of the measured time.
            state.PauseTiming();
            stream = LiveStream(format, LiveClock::recorded, boat());
            i = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void SignalKDeltaUpdate(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count;
    // static makes the lines only once, before the timed loop.
    static const auto lines = deltas(20000);
    runLines(state, LiveFormat::signalK, lines);
}
BENCHMARK(SignalKDeltaUpdate);

void Nmea0183SentenceUpdate(benchmark::State& state) {
    static const auto lines = sentences(20000);
    runLines(state, LiveFormat::nmea0183, lines);
}
BENCHMARK(Nmea0183SentenceUpdate);

} // namespace

BENCHMARK_MAIN();
