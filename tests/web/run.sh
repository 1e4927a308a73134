#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's browser test: installs puppeteer-core from the lock file (npm ci)
# when it is missing or stale, then runs page_test.mjs on the page in
# WASM_BUILD/web/ against NATIVE_BUILD/cli/velkaro-cli. Exit 77 (skipped)
# without node, npm's registry, Chromium, the page or the CLI.
#   tests/web/run.sh [WASM_BUILD [NATIVE_BUILD [--screenshots docs]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wasm=$(realpath -m "${1:-$root/build-wasm}")
native=$(realpath -m "${2:-$root/build}")
shift $(($# < 2 ? $# : 2))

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
exec node "$here/page_test.mjs" --page "$wasm/web/index.html" --cli "$native/cli/velkaro-cli" "$@"
