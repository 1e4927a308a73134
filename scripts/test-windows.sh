#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the pure libraries, velkaro-cli.exe and their tests for 64-bit
# Windows with MinGW-w64 (the x87 backend; no MPFR) into build-windows/ and
# runs the tests under Wine: the model check against velkaro-cli.exe, and
# velkaro-cli.exe held byte for byte against a native velkaro-cli (built
# without the windows into build-windows-native/). Replay files in the folder
# $VELKARO_REPLAYS (*.jsonl) join that comparison.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
packages=(
  cmake make g++ pkg-config python3 libmpfr-dev libgmp-dev nlohmann-json3-dev googletest
  g++-mingw-w64-x86-64 wine64 locales-all
)
# locales-all: the comparison runs both programs in a German locale too.
install_missing "${packages[@]}"

cmake -S . -B build-windows-native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_BUILD_GUI=OFF \
  -DVELKARO_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-windows-native -j"$(nproc)" --target velkaro-cli

# A Wine of our own, started before the build (the test discovery runs the
# tests) with its output away from the build's and the tests' pipes: one
# server for all the runs instead of one each, ended when this script ends.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
"$wineserver" -p </dev/null >/dev/null 2>&1
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init </dev/null >/dev/null 2>&1

cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVELKARO_BUILD_GUI=OFF -DVELKARO_BUILD_BENCHMARKS=OFF \
  -DVELKARO_REFERENCE_CLI="$PWD/build-windows-native/cli/velkaro-cli" >/dev/null
cmake --build build-windows -j"$(nproc)"
# Not built for Windows, and why: the data file's POSIX save test (modes,
# owners, links; the Windows side has files_windows_test), the locale
# variables' test (Windows reads the user's locale from the system; the
# comparison covers it), the x87-against-MPFR test (no MPFR here).
cd build-windows && ctest --output-on-failure -j"$(nproc)" --timeout 900
