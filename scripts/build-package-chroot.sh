#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a build machine would: in a clean Debian 12
# root (debootstrap --variant=minbase) that holds only build-essential and
# what debian/control's Build-Depends name, from the source package made in
# an exported tree without git, and without network (unshare -n: only the
# loopback interface, which the tests' own servers use). So a build
# dependency missing from debian/control, or a test that reaches out, fails
# here. It builds twice: with the test suite, then with nocheck. The .deb of
# the first goes to dist/; its path is the last line printed.
#
# The prepared root is kept outside the tree, in $VELKARO_CHROOT_CACHE
# (default /var/cache/velkaro), and made again from the kept minbase root
# when debian/control changes; a compiler cache (ccache) is kept beside it,
# so a second run recompiles only what changed. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
install_missing debootstrap dpkg-dev iproute2
[[ $(id -u) -eq 0 ]] || { echo "build-package-chroot: needs root (debootstrap, chroot)" >&2; exit 2; }

cache=${VELKARO_CHROOT_CACHE:-/var/cache/velkaro}
mirror=${VELKARO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
minbase=$cache/bookworm-minbase
root=$cache/bookworm-build
mkdir -p "$cache/ccache"

# Only these, beyond the Build-Depends: what dpkg-buildpackage itself needs,
# and the compiler cache, which adds no header or library.
chroot_packages=(build-essential dpkg-dev fakeroot ccache)
# The root follows the source stanza (its Build-Depends), not the binary ones.
wanted=$( (sed '/^$/q' debian/control; echo "${chroot_packages[*]}") | sha256sum | cut -d' ' -f1)

if [[ ! -d "$minbase" ]]; then
  echo "== debootstrap bookworm (minbase) into $minbase"
  rm -rf "$minbase.new"
  debootstrap --variant=minbase bookworm "$minbase.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
  mv "$minbase.new" "$minbase"
fi

if [[ "$(cat "$root/.velkaro-prepared" 2>/dev/null)" != "$wanted" ]]; then
  echo "== preparing the build root $root from minbase and debian/control"
  rm -rf "$root"
  cp -a "$minbase" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/tmp/deps"
  cp -r debian "$root/tmp/deps/"
  # Within a mount namespace of its own, so nothing stays mounted.
  unshare -m -- bash -c '
    set -e
    mount -t proc proc "$1/proc"
    chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive sh -c "
        set -e
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends $2 >/dev/null
        cd /tmp/deps && apt-get build-dep -y -qq ./ >/dev/null
        apt-get clean"
  ' prepare "$root" "${chroot_packages[*]}"
  rm -rf "$root/tmp/deps"
  echo "$wanted" >"$root/.velkaro-prepared"
fi

# The source package, made in an exported copy of the tree without git, as
# a user's unpacked tarball would make it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; rm -rf "$root/build"' EXIT
scripts/export-tree.sh "$scratch/tree"
dsc=$("$scratch/tree/scripts/source-package.sh" "$scratch/source")
rm -rf "$root/build"
mkdir -p "$root/build"
cp "$scratch/source"/* "$root/build/"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

build() { # build NAME DEB_BUILD_OPTIONS DEB_BUILD_PROFILES
  local name=$1 options=$2 profiles=$3 started=$SECONDS
  echo "== dpkg-buildpackage without network ($name)"
  rm -rf "$root/build/$name"
  mkdir -p "$root/build/$name"
  unshare -n -m -- bash -c '
    set -e
    ip link set lo up
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    mkdir -p "$1/ccache"
    mount --bind "$2" "$1/ccache"
    chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEB_BUILD_OPTIONS="$3" DEB_BUILD_PROFILES="$4" VELKARO_CCACHE=ON CCACHE_DIR=/ccache \
      sh -c "cd /build/$5 && dpkg-source -x ../$6 src >/dev/null && cd src &&
             dpkg-buildpackage -us -uc -b -J2 >../build.log 2>&1"
  ' build "$root" "$cache/ccache" "$options" "$profiles" "$name" "$(basename "$dsc")" || {
    tail -n 80 "$root/build/$name/build.log" >&2
    echo "build-package-chroot: the $name build failed (log above)" >&2
    exit 1
  }
  grep -E "tests passed|tests failed|Not Run|Skipped|\*\*\*Skipped" "$root/build/$name/build.log" | head -n 40 || true
  echo "$name build: $((SECONDS - started)) s"
}
build tests "parallel=2" ""
build nocheck "nocheck parallel=2" "nocheck"

deb=velkaro_${version}_$arch.deb
rm -rf dist
mkdir -p dist
cp "$root/build/tests/$deb" "$scratch/source"/* dist/
echo "the two builds' packages are $(cmp -s "$root/build/tests/$deb" "$root/build/nocheck/$deb" &&
  echo the same || echo different)"
echo "dist/$deb"
