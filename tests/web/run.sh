#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's browser test: installs puppeteer-core from the lock file (npm ci)
# when it is missing or stale, then runs page_test.mjs on the page in PAGE_DIR
# (build-wasm/web) against the native velkaro-cli CLI. Exit 77 (skipped)
# without node, npm's registry, Chromium, the page or the CLI.
#   tests/web/run.sh [PAGE_DIR [CLI [--screenshots docs]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page_dir=$(realpath -m "${1:-$root/build-wasm/web}")
cli=$(realpath -m "${2:-$root/build/cli/velkaro-cli}")
shift $(($# < 2 ? $# : 2))

# Debian's chromium, node and npm where they are missing (a newer nodejs
# package brings its own npm); without them, and on a machine where apt cannot
# install them, the test is skipped.
source "$root/scripts/packages.sh"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  install_missing nodejs npm || true
fi
[ -x /usr/bin/chromium ] || install_missing chromium || true
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIP: node and npm are needed"
  exit 77
fi
installed="$here/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$here/package-lock.json" -nt "$installed" ]; then
  # No install scripts: puppeteer-core downloads nothing, and the test uses
  # Debian's chromium.
  if ! (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error); then
    echo "SKIP: npm ci failed (no registry?)"
    exit 77
  fi
fi
exec node "$here/page_test.mjs" --page "$page_dir/index.html" --cli "$cli" "$@"
