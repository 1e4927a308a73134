#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Velkaro with the software extended format (MPFR) instead of the x87
# unit into build-soft/ and runs the tests that the format can change there,
# the model check included. Run scripts/setup.sh first (scripts/test.sh does).
#
# The windows and the planner only show the texts that commands/ makes, and the
# transport only carries bytes: their tests run in the native and sanitizer
# builds (and the transport's on arm64 too), not again here.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_EXTENDED=soft \
  -DVELKARO_BUILD_GUI=OFF -DVELKARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-soft -j"$(nproc)"
cd build-soft && ctest --output-on-failure -j"$(nproc)" \
  -E '^live_signalk_server_|^live_discovery$|^live_nmea_network$|^live_websocket_frames$'
