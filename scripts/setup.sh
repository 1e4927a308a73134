#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Velkaro needs (those missing only) and builds
# it into build/. Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(
  build-essential cmake pkg-config python3 ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  # the planner: its chart, printing and PDF, translations and file type
  qt6-charts-dev libqt6opengl6-dev qt6-l10n-tools shared-mime-info
  # Qt's own dialogs and buttons in German
  qt6-translations-l10n
  libjpeg62-turbo-dev nlohmann-json3-dev libmpfr-dev libgmp-dev
  # velkaro-cli live: WebSocket (Boost.Beast/Asio) and wss:// (OpenSSL)
  libboost-dev libssl-dev
  # velkaro-cli live auto (mDNS/DNS-SD through the avahi-daemon), and the
  # daemon, its publisher and openssl for the live tests
  libavahi-client-dev avahi-daemon avahi-utils openssl
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-liberation locales-all
  # start-up measuring (../shared/perf), window screenshots and the
  # window-manager test
  valgrind x11-utils libx11-dev libxext-dev libxdamage-dev libxfixes-dev libxres-dev
  openbox metacity xfwm4 dbus-daemon imagemagick xdotool wmctrl
  # the planner's PDF test and its test over the accessibility bus
  poppler-utils at-spi2-core python3-pyatspi dbus
)
install_missing "${packages[@]}"
# The live tests' Signal K server runs on node and is installed by npm: from
# Debian where neither is there yet (a newer nodejs package brings its own npm,
# which Debian's npm package would conflict with).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  install_missing nodejs npm
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
