#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the pure libraries, velkaro-cli and their tests for 64-bit ARM
# (the software extended format) into build-arm64/ and runs the tests under
# qemu-user, the model check included.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
dpkg --print-foreign-architectures | grep -qx arm64 || {
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
}
packages=(
  cmake make pkg-config python3 g++-aarch64-linux-gnu qemu-user nlohmann-json3-dev
  libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64
)
install_missing "${packages[@]}"

cmake -S . -B build-arm64 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DVELKARO_BUILD_GUI=OFF -DVELKARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-arm64 -j"$(nproc)"
# qemu-user cannot drop a forked child's privileges (setuid spins there), so
# the save tests that run as another user stay with the native builds, and so
# do the full-filesystem test (its child mounts a tmpfs in a namespace of its
# own) and the test of two saving children at once, which spin there too; a
# time limit keeps any other such hang from eating CI's time.
cd build-arm64 && ctest --output-on-failure -j"$(nproc)" --timeout 600 \
  -E 'PmdFile\.UnwritableFolderTakesOnlyItsWritableFiles|Files\.AnotherUsersTemporaryNamesLeaveEverySaveWorkingAndUntouched|Files\.AFullFileSystemKeepsTheOldFileInPlace|Files\.TwoSavesAtOnceWithoutUnnamedFilesNeverShowAMix|Files\.AnotherUsersLinkInAStickyFolderIsNotFollowed|Files\.AnotherUsersWritableFileInAStickyFolderIsWrittenInPlace'
