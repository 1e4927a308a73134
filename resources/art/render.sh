#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the program's artwork from the POV-Ray scenes in this folder.
# Needs: povray (3.7), ImageMagick, fonts-dejavu-core.
# Usage: sh render.sh          (takes a few minutes on two cores)
#        sh render.sh icons    (the icons only)
set -e
cd "$(dirname "$0")"
RES=..
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# antialiasing with jitter off keeps remakes identical
POV="povray -D -V +A0.05 +AM2 +R3 -J"

# arrow IMG COLOUR X0 Y0 X1 Y1 : shaft from (X0,Y0) with the head at (X1,Y1)
arrow() {
  set -- "$@" $(awk -v a="$3" -v b="$4" -v c="$5" -v d="$6" 'BEGIN {
    dx=c-a; dy=d-b; l=sqrt(dx*dx+dy*dy); ux=dx/l; uy=dy/l; h=11; w=5;
    bx=c-ux*h; by=d-uy*h;
    printf "%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f", bx, by, bx-uy*w, by+ux*w, bx+uy*w, by-ux*w, c, d }')
  convert "$1" -fill none -stroke "$2" -strokewidth 3 -draw "line $3,$4 $7" \
          -fill "$2" -stroke "$2" -strokewidth 1 -draw "polygon $8 $9 ${10}" "$1"
}

jpeg() { convert "$1" -strip -colorspace sRGB -type TrueColor -interlace none -sampling-factor 2x2 -quality "$3" "JPEG:$2"; }

# icon: transparent render with a dark outline that keeps the light cowl
# apart from a light title bar, reduced to 70x96 with a 256-colour palette
# (undithered: dither speckles the cowl at title-bar size)
$POV +UA -W280 -H384 +O"$TMP/icon.png" icon.pov
convert "$TMP/icon.png" -alpha extract -morphology Dilate Disk:6 +repage "$TMP/outline_a.png"
convert -size 280x384 xc:'#0a2340' "$TMP/outline_a.png" -alpha off -compose CopyOpacity -composite \
        "$TMP/icon.png" -compose over -composite +repage "$TMP/outlined.png"
convert "$TMP/outlined.png" -filter Lanczos -resize 70x96! +dither -colors 256 PNG8:"$RES/icon.png"

# desktop icons: the square framing over a rounded sky-and-sea badge, with a
# dark halo that keeps the outline at 48 px; each size reduced from 512
$POV +UA -W512 -H512 Declare=Square=1 +O"$TMP/square.png" icon.pov
convert -size 512x290 gradient:'#6fb6ea-#c4e4f8' -size 512x222 gradient:'#1f6fb5-#0b3a6e' \
        -append +repage -depth 8 "$TMP/sea.png"
convert -size 512x512 xc:black -fill white -draw "roundrectangle 16,16,495,495,96,96" "$TMP/mask.png"
convert "$TMP/sea.png" "$TMP/mask.png" -alpha off -compose CopyOpacity -composite +repage "$TMP/badge.png"
convert "$TMP/square.png" -alpha extract -morphology Dilate Disk:7 -blur 0x2 +repage "$TMP/halo_a.png"
convert -size 512x512 xc:'#0a2340' "$TMP/halo_a.png" -alpha off -compose CopyOpacity -composite \
        -channel A -evaluate multiply 0.55 +channel "$TMP/halo.png"
convert "$TMP/badge.png" "$TMP/halo.png" -compose over -composite "$TMP/square.png" -compose over \
        -composite +repage "$TMP/square512.png"
mkdir -p "$RES/icons"
for size in 48 64 128 256; do
  convert "$TMP/square512.png" -filter Lanczos -resize ${size}x$size -strip "$RES/icons/velkaro-$size.png"
done
sh "$(dirname "$0")/planner-icon.sh"
[ "$1" = icons ] && exit 0

# banner: rendered at twice the size and reduced for clean edges on the spray
$POV -W1300 -H784 +O"$TMP/banner.png" banner.pov
convert "$TMP/banner.png" -resize 650x392! "$TMP/banner_s.png"
jpeg "$TMP/banner_s.png" "$RES/banner.jpg" 88


# propeller side view with rake and ventilation hole labels
$POV -W500 -H700 +O"$TMP/p1.png" picture1.pov
convert "$TMP/p1.png" -resize 250x350! "$TMP/p1s.png"
arrow "$TMP/p1s.png" red 84 44 127 68
convert "$TMP/p1s.png" -font "$FONT" -pointsize 15 -fill red -annotate +22+42 "Rake" "$TMP/p1s.png"
arrow "$TMP/p1s.png" red 46 298 81 189
convert "$TMP/p1s.png" -font "$FONT" -pointsize 14 -fill red -annotate +12+318 "Ventilationsöffnung" "$TMP/p1s.png"
mkdir -p "$RES/pictures"
jpeg "$TMP/p1s.png" "$RES/pictures/picture1.jpg" 90

# trailing-edge cup, seen along the chord
$POV -W900 -H900 +O"$TMP/p2.png" picture2.pov
convert "$TMP/p2.png" -resize 450x450! "$TMP/p2s.png"
arrow "$TMP/p2s.png" yellow 300 70 205 62
arrow "$TMP/p2s.png" yellow 300 120 232 130
convert "$TMP/p2s.png" -font "$FONT" -pointsize 34 -fill yellow -annotate +310+108 "CUP" "$TMP/p2s.png"
jpeg "$TMP/p2s.png" "$RES/pictures/picture2.jpg" 88

# the same lip from the pressure face, further in along the blade
$POV -W1000 -H630 +O"$TMP/p3.png" picture3.pov
convert "$TMP/p3.png" -resize 500x315! "$TMP/p3s.png"
arrow "$TMP/p3s.png" yellow 360 60 270 80
arrow "$TMP/p3s.png" yellow 380 120 300 150
convert "$TMP/p3s.png" -font "$FONT" -pointsize 34 -fill yellow -annotate +380+100 "CUP" "$TMP/p3s.png"
jpeg "$TMP/p3s.png" "$RES/pictures/picture3.jpg" 88
