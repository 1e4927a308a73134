#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Qt-free core and velkaro-cli for WebAssembly into build-wasm/
# (build-wasm/cli/velkaro-cli.js, run as `node build-wasm/cli/velkaro-cli.js
# ARGS`), with the software extended format on GMP and MPFR built for wasm
# once per machine (scripts/wasm-libs.sh). Installs the Debian packages that
# are missing. Quick when nothing changed. VELKARO_WASM_TESTS=ON builds the
# tests too (scripts/test-wasm.sh does); further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(
  emscripten cmake make pkg-config python3 ccache nlohmann-json3-dev googletest
  # GMP and MPFR from Debian's source packages
  dpkg-dev autoconf automake libtool m4
)
install_missing "${packages[@]}"
if ! command -v node >/dev/null; then
  install_missing nodejs
fi

# emcc's JavaScript optimizer needs Debian's node modules (node-acorn), which
# a node from elsewhere (NodeSource) does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

prefix=$(scripts/wasm-libs.sh)
cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/wasm32-emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELKARO_BUILD_GUI=OFF -DVELKARO_BUILD_BENCHMARKS=OFF \
  -DVELKARO_WASM_PREFIX="$prefix" -DBUILD_TESTING="${VELKARO_WASM_TESTS:-OFF}" "$@" >/dev/null
nice -n 5 cmake --build build-wasm -j"$(nproc)"
# The Signal K plugin and web app as an npm package: build-wasm/velkaro-signalk-VERSION.tgz
signalk/pack.sh build-wasm
