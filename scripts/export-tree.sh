#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/export-tree.sh DEST: copies the source tree into the new folder
# DEST, as the upstream tarball and the package builds take it. In a git
# checkout these are the tracked files as they are now (uncommitted changes
# included); in an exported tree without git (an unpacked tarball) every file
# there but what builds leave behind (the patterns of .gitignore).
set -euo pipefail
cd "$(dirname "$0")/.."
dest=$1
[[ ! -e "$dest" ]] || { echo "export-tree: $dest exists already" >&2; exit 2; }
mkdir -p "$dest"

if command -v git >/dev/null && [[ "$(git rev-parse --show-toplevel 2>/dev/null)" == "$PWD" ]]; then
  tree=$(git stash create)
  git archive "${tree:-HEAD}" | tar -x -C "$dest"
else
  tar -c --exclude=./.git --exclude=./build\* --exclude=./dist --exclude=./obj-\* --exclude=./.cache \
    --exclude=__pycache__ --exclude=\*.swp --exclude=./fuzz-corpus --exclude=compile_commands.json \
    --exclude=./debian/.debhelper --exclude=./debian/velkaro --exclude=./debian/tmp \
    --exclude=./debian/files --exclude=./debian/\*.substvars --exclude=./debian/\*.debhelper.log \
    --exclude=./debian/debhelper-build-stamp . | tar -x -C "$dest"
fi
