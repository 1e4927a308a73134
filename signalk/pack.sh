#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the Signal K plugin and web app from a WebAssembly build:
#   signalk/pack.sh build-wasm  ->  build-wasm/velkaro-signalk-VERSION.tgz
# The package carries the module built in BUILD/signalk (velkaro-live.js and
# .wasm) and, where BUILD/web holds it, the calculator page; no native code,
# so `npm install FILE.tgz` needs no build tools. The chart library (uPlot,
# pinned in signalk/package-lock.json, installed here by `npm ci`) travels
# inside it as built files with its licence, served with the app: a server
# with no internet installs and serves the whole app.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-wasm}")
module="$build/signalk"
for file in velkaro-live.js velkaro-live.wasm; do
  if [[ ! -f "$module/$file" ]]; then
    echo "signalk/pack.sh: $module/$file is missing: build the wasm tree first" >&2
    exit 1
  fi
done
# The chart library from the lock, installed again when the lock changed.
if [[ ! -f signalk/node_modules/.package-lock.json ||
      signalk/package-lock.json -nt signalk/node_modules/.package-lock.json ]]; then
  (cd signalk && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) || {
    echo "signalk/pack.sh: npm ci in signalk/ failed: the chart library comes from the npm registry" >&2
    exit 1
  }
fi
uplot=signalk/node_modules/uplot
stage="$build/signalk/package"
rm -rf "$stage"
mkdir -p "$stage"
cp -r signalk/package.json signalk/index.js signalk/lib signalk/public "$stage/"
cp LICENSE "$stage/"
cp "$module/velkaro-live.js" "$module/velkaro-live.wasm" "$stage/lib/"
cp "$module/velkaro-live.js" "$module/velkaro-live.wasm" "$stage/public/"
mkdir -p "$stage/public/uplot"
cp "$uplot/dist/uPlot.iife.min.js" "$uplot/dist/uPlot.min.css" "$uplot/LICENSE" "$stage/public/uplot/"
# The calculator page: its files only, once its module is built.
if [[ -f "$build/web/velkaro.js" ]]; then
  mkdir -p "$stage/public/calculator"
  find "$build/web" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' \
    -o -name '*.wasm' \) -exec cp {} "$stage/public/calculator/" \;
fi
(cd "$stage" && npm pack --silent --pack-destination "$build" >/dev/null)
ls "$build"/velkaro-signalk-*.tgz
