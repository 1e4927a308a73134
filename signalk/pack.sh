#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the Signal K plugin and web app from a WebAssembly build:
#   signalk/pack.sh build-wasm  ->  build-wasm/velkaro-signalk-VERSION.tgz
# The package carries the module built in BUILD/signalk (velkaro-live.js and
# .wasm) and, where BUILD/web holds it, the calculator page; no native code,
# so `npm install FILE.tgz` needs no build tools.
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
stage="$build/signalk/package"
rm -rf "$stage"
mkdir -p "$stage"
cp -r signalk/package.json signalk/index.js signalk/lib signalk/public "$stage/"
cp LICENSE "$stage/"
cp "$module/velkaro-live.js" "$module/velkaro-live.wasm" "$stage/lib/"
cp "$module/velkaro-live.js" "$module/velkaro-live.wasm" "$stage/public/"
# The calculator page: its files only, once its module is built.
if [[ -f "$build/web/velkaro.js" ]]; then
  mkdir -p "$stage/public/calculator"
  find "$build/web" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' \
    -o -name '*.wasm' \) -exec cp {} "$stage/public/calculator/" \;
fi
(cd "$stage" && npm pack --silent --pack-destination "$build" >/dev/null)
ls "$build"/velkaro-signalk-*.tgz
