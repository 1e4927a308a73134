#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs the whole test suite: a short fuzzing run of the
# data file reader, then every test with CTest (GUI tests on Qt's offscreen
# platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/fuzz.sh "${VELKARO_FUZZ_SECONDS:-60}"
cd build && ctest --output-on-failure -j"$(nproc)"
