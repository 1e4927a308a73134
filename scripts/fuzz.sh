#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .pmd fuzzer with clang in build-fuzz/ and runs it.
#   scripts/fuzz.sh [seconds]   (default 60)
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVELKARO_BUILD_FUZZERS=ON \
  -DVELKARO_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DVELKARO_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target pmd_fuzzer -j"$(nproc)"

# Seeds: the two worked examples of the format, rewritten on every run; what
# the fuzzer finds goes to the corpus and crash files next to it, all in the
# build dir.
seeds="$build/pmd-seeds"
corpus="$build/pmd-corpus"
mkdir -p "$seeds" "$corpus"
printf '\x01\x00\x00\x00\x30%.0s' 1 2 3 4 5 >"$seeds/start-values.pmd"
printf '\x04\x00\x00\x005800\x02\x00\x00\x0012\x06\x00\x00\x001,8125\x02\x00\x00\x0021\x00\x00\x00\x00' \
  >"$seeds/comma-and-empty.pmd"

"$build/fuzz/pmd_fuzzer" -max_total_time="$seconds" -artifact_prefix="$build/" \
  "$corpus" "$seeds"
