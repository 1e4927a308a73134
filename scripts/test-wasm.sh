#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the WebAssembly core, velkaro-cli and their tests (scripts/build-wasm.sh)
# and runs the tests under node: the unit tests, the replay and its model check,
# velkaro-cli.js held byte for byte against a native x87 velkaro-cli (built
# without the windows into build-wasm-native/), and the software extended
# format against the x87's answers, recorded by the native
# extended_differential_test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(
  cmake make g++ pkg-config python3 libmpfr-dev libgmp-dev nlohmann-json3-dev libgtest-dev
  libboost-dev libssl-dev locales-all
)
# locales-all: the comparison runs both programs in a German locale too.
install_missing "${packages[@]}"

cmake -S . -B build-wasm-native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_BUILD_GUI=OFF \
  -DVELKARO_BUILD_BENCHMARKS=OFF >/dev/null
nice -n 5 cmake --build build-wasm-native -j"$(nproc)" --target velkaro-cli extended_differential_test

# The x87's answers, recorded once per build of the differential test.
native_test=build-wasm-native/tests/platform/extended_differential_test
answers=build-wasm-native/x87-answers.txt
if [[ ! -s "$answers" || "$native_test" -nt "$answers" ]]; then
  rm -f "$answers" "$answers.part"
  VELKARO_DIFF_RECORD="$PWD/$answers.part" "$native_test" >/dev/null
  mv "$answers.part" "$answers"
fi

VELKARO_WASM_TESTS=ON scripts/build-wasm.sh \
  -DVELKARO_REFERENCE_CLI="$PWD/build-wasm-native/cli/velkaro-cli"
cd build-wasm
# Not run under node, and why: the data file's POSIX save cases (modes,
# owners, links, folders that take no new file: node's file system layer
# answers those otherwise; the save and load itself is in the comparison with
# the native program), and the replay test that reads a folder through a
# stream of its own (libc++ takes the failed read for the end; velkaro-cli
# checks for a folder, see cli_test).
VELKARO_DIFF_VECTORS="$PWD/../$answers" ctest --output-on-failure -j"$(nproc)" --timeout 900 \
  -E '^PmdFile\.|ReplayFiles\.AFolderAsInputIsMalformed'
cd ..
# The packed Signal K plugin on a real server, against the native velkaro-cli.
for mode in plain security app; do
  status=0
  python3 tests/signalk/signalk_plugin_test.py --mode "$mode" \
    --cli build-wasm-native/cli/velkaro-cli --tarball build-wasm/velkaro-signalk-*.tgz \
    --server-build build-wasm-native/tests/live/server || status=$?
  if [[ $status -ne 0 && $status -ne 77 ]]; then
    exit "$status"
  fi
done
