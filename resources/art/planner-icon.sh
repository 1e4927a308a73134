#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The planner's desktop icons: the calculator's icon with a chart card in
# front of its lower right corner (three speed lines rising over engine speed),
# so that the two launchers are told apart at 48 pixels.
#   sh resources/art/planner-icon.sh     (after render.sh icons, or alone)
set -eu
RES=$(cd "$(dirname "$0")/.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# Drawn at 512 pixels and scaled down, as the calculator's icons are.
convert "$RES/icons/velkaro-256.png" -filter Lanczos -resize 512x512 "$TMP/base.png"
convert -size 512x512 xc:none \
  -fill '#0a2340' -draw "roundrectangle 228,236,500,500,36,36" \
  -fill white -draw "roundrectangle 238,246,490,490,30,30" \
  -fill none -stroke '#0a2340' -strokewidth 10 -draw "polyline 278,276 278,450 460,450" \
  -stroke '#d8322e' -strokewidth 14 -draw "line 292,420 452,300" \
  -stroke '#1f6fb5' -strokewidth 14 -draw "line 292,432 452,348" \
  -stroke '#2e9a4a' -strokewidth 14 -draw "line 292,440 452,392" \
  "$TMP/card.png"
convert "$TMP/base.png" "$TMP/card.png" -compose over -composite "$TMP/planner512.png"
for size in 48 64 128 256; do
  convert "$TMP/planner512.png" -filter Lanczos -resize ${size}x$size -strip \
    "$RES/icons/planner-$size.png"
done
