#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package velkaro into dist/ with dpkg-buildpackage
# (installing the packaging tools and build dependencies that are missing),
# checks it and the source package with lintian and prints the .deb's path
# as the last line.
# The package build skips the test suite (nocheck): scripts/test.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
tools=(dpkg-dev debhelper lintian)
install_missing "${tools[@]}"

export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
export DEB_BUILD_PROFILES="nocheck"
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "Installing the build dependencies"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq -P nocheck ./
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -rf dist
mkdir -p dist
# dh_builddeb, dpkg-genbuildinfo and dpkg-genchanges write into dist/
# rather than into the directory above the source tree.
VELKARO_DEB_DESTDIR="$PWD/dist" dpkg-buildpackage -us -uc -b -J2 \
  --buildinfo-option=-udist --buildinfo-file="dist/velkaro_${version}_${arch}.buildinfo" \
  --changes-option=-udist --changes-file="dist/velkaro_${version}_${arch}.changes"

deb="dist/velkaro_${version}_${arch}.deb"
lintian --fail-on error,warning --display-info "$deb"

# The source package is checked too, made from the tree's files as they are
# now (scripts/source-package.sh), in git or in an exported tree without it.
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
lintian --fail-on error,warning --display-info "$(scripts/source-package.sh "$src")" >&2
echo "$deb"
