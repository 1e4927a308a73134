#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/source-package.sh DIR: makes the source package in the folder DIR
# (the upstream tarball velkaro_VERSION.orig.tar.xz of all but debian/, the
# .debian.tar.xz and the .dsc) from the tree's files as they are now, in a git
# checkout or in an exported tree without git, and prints the .dsc's path.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath "$1")
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/export-tree.sh "$work/velkaro-$upstream"
# Fixed owners and times, so the same tree gives the same tarball.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -d "$(dpkg-parsechangelog -S Date)" +%s)}
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  --exclude="velkaro-$upstream/debian" -cJf "$work/velkaro_$upstream.orig.tar.xz" "velkaro-$upstream"
(cd "$work" && dpkg-source -b "velkaro-$upstream" >/dev/null)
mkdir -p "$out"
cp "$work"/velkaro_"$upstream".orig.tar.xz "$work"/velkaro_"$version".debian.tar.xz \
  "$work"/velkaro_"$version".dsc "$out"/
echo "$out/velkaro_$version.dsc"
