#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Velkaro with the software extended format (MPFR) instead of the x87
# unit into build-soft/ and runs the whole test suite there, the model check
# included. Run scripts/setup.sh first (scripts/test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_EXTENDED=soft \
  -DVELKARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-soft -j"$(nproc)"
cd build-soft && ctest --output-on-failure -j"$(nproc)"
