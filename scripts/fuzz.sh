#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers with clang in build-fuzz/ and runs them one after the
# other: the .pmd reader for half the time, the Signal K delta reader and the
# NMEA 0183 reader for a quarter each.
#   scripts/fuzz.sh [seconds]   (default 60, in all)
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVELKARO_BUILD_FUZZERS=ON \
  -DVELKARO_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DVELKARO_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target pmd_fuzzer signalk_fuzzer nmea0183_fuzzer -j"$(nproc)"

# Seeds, rewritten on every run; what a fuzzer finds goes to its corpus and
# crash files next to it, all in the build dir.
#   run FUZZER SECONDS SEEDS
run() {
  local corpus="$build/$1-corpus"
  mkdir -p "$corpus"
  "$build/fuzz/$1_fuzzer" -max_total_time="$2" -artifact_prefix="$build/$1-" \
    "$corpus" "$3"
}

# The data file: the two worked examples of the format.
seeds="$build/pmd-seeds"
mkdir -p "$seeds"
printf '\x01\x00\x00\x00\x30%.0s' 1 2 3 4 5 >"$seeds/start-values.pmd"
printf '\x04\x00\x00\x005800\x02\x00\x00\x0012\x06\x00\x00\x001,8125\x02\x00\x00\x0021\x00\x00\x00\x00' \
  >"$seeds/comma-and-empty.pmd"

# NMEA 0183: a few seconds of the recorded run-up, at the mooring, at
# 3500 rpm and at the end (short seeds keep each run short).
nmea="$build/nmea0183-seeds"
mkdir -p "$nmea"
recording="$root/tests/live/data/run-up.nmea"
sed -n 1,9p "$recording" >"$nmea/mooring.nmea"
sed -n 202,210p "$recording" >"$nmea/steady.nmea"
tail -n 9 "$recording" >"$nmea/end.nmea"

# Signal K: a server's hello, then deltas of speed and revolutions for it.
signalk="$build/signalk-seeds"
mkdir -p "$signalk"
cat >"$signalk/session.jsonl" <<'DELTAS'
{"name":"signalk-server","version":"2.8.0","self":"vessels.urn:mrn:signalk:uuid:c0d79334-4e25-4245-8892-54e8ccc8021d","roles":["master","main"],"timestamp":"2026-12-15T10:00:00.000Z"}
{"context":"vessels.urn:mrn:signalk:uuid:c0d79334-4e25-4245-8892-54e8ccc8021d","updates":[{"$source":"nmea0183.GP","timestamp":"2026-12-15T10:00:00.000Z","values":[{"path":"navigation.speedOverGround","value":11.11}]}]}
{"context":"vessels.self","updates":[{"source":{"label":"n2k","talker":"ER"},"timestamp":"2026-12-15T10:00:01.000Z","values":[{"path":"propulsion.port.revolutions","value":66.7},{"path":"propulsion.starboard.revolutions","value":null}],"meta":[]}]}
DELTAS

# At least a second each: -max_total_time=0 would run without end.
third=$((seconds >= 4 ? seconds / 4 : 1))
half=$((seconds - 2 * third > 0 ? seconds - 2 * third : 1))
run pmd "$half" "$seeds"
run signalk "$third" "$signalk"
run nmea0183 "$third" "$nmea"
