#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a clean Debian 12 root without network, with
# and without its test suite (scripts/build-package-chroot.sh), checks it and
# the source package with lintian, and tests what it installs: unpacked into
# a scratch root, the installed velkaro-cli computes, the desktop entries,
# AppStream data (also as a software centre composes it), icons, the .pmd
# type and the man pages are in place and valid, and the installed programs
# show their windows under Xvfb. Then an earlier 1.2-1 is installed and
# upgraded with apt as the README says, without recommended packages, the
# package's own tests (debian/tests) run against it, its main window must look
# as docs/main-window.png, and it is purged again: the file lists from before
# and after must be the same. That step is skipped when velkaro is already
# installed, so a developer's own installation is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
tools=(lintian desktop-file-utils appstream appstream-compose man-db xvfb xauth xdotool x11-utils
  openbox imagemagick python3 shared-mime-info libglib2.0-bin)
install_missing "${tools[@]}"

started=$SECONDS
if [[ -n "${VELKARO_TEST_DEB:-}" ]]; then
  deb=$VELKARO_TEST_DEB # a package built before, to test it again quickly
else
  # The build's output goes on to the log; the last line is the package.
  # (tee /dev/stderr would reopen a log file and cut off what came before.)
  deb=$(scripts/build-package-chroot.sh | tee >(cat >&2) | tail -n 1)
  echo "Package built in $((SECONDS - started)) s: $deb"
  echo "== lintian"
  lintian --fail-on error,warning --display-info "$deb"
  lintian --fail-on error,warning --display-info dist/*.dsc
fi

deb=$(realpath "$deb")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg -x "$deb" "$root"

fail() {
  echo "test-package: $*" >&2
  exit 1
}

# The programs with a desktop entry: one name each for the entry, the icon,
# the AppStream id and the window's class.
desktop_ids=(example.velkaro.Velkaro example.velkaro.Planner)

echo "== files in the package"
expected_files=(
  usr/bin/velkaro
  usr/bin/velkaro-cli
  usr/share/man/man1/velkaro.1.gz
  usr/share/man/man1/velkaro-cli.1.gz
  usr/bin/velkaro-planner
  usr/share/mime/packages/example.velkaro.Planner.xml
  usr/share/man/man1/velkaro-planner.1.gz
  usr/share/doc/velkaro/copyright
)
for id in "${desktop_ids[@]}"; do
  expected_files+=(usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml)
  for size in 48 64 128 256; do
    expected_files+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
  done
done
for file in "${expected_files[@]}"; do
  [[ -f "$root/$file" ]] || fail "missing /$file"
done

echo "== icons are square PNGs of their folder's size"
for icon in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  python3 - "$icon" "${size%%x*}" <<'PY' ||
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2]) else 1)
PY
    fail "icon $icon is not a ${size%%x*}-pixel PNG"
done

echo "== installed velkaro-cli and versions"
PATH="$root/usr/bin:$PATH" debian/tests/cli

echo "== desktop entry, AppStream data and man pages validate"
for id in "${desktop_ids[@]}"; do
  entry="$root/usr/share/applications/$id.desktop"
  desktop-file-validate "$entry"
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
  for key in Icon StartupWMClass; do
    [[ "$(sed -n "s/^$key=//p" "$entry")" == "$id" ]] || fail "$id.desktop: $key is not $id"
  done
  grep -q "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "$id: AppStream id differs"
done
# The .pmd type is known once the database is built from the package's XML.
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/example.velkaro.Planner.xml" "$scratch/mime/packages/"
cp /usr/share/mime/packages/freedesktop.org.xml "$scratch/mime/packages/"
update-mime-database "$scratch/mime"
grep -q 'application/x-velkaro-pmd' "$scratch/mime/globs2" || fail "no MIME type for .pmd"
# By name and by content: a data file (the five fields 5800, 12, 1,8125, 21
# and an empty one) is ours under any name; PageMaker's *.pmd (an OLE
# compound file) stays PageMaker's.
printf '\x04\0\0\0005800\x02\0\0\00012\x06\0\0\0001,8125\x02\0\0\00021\0\0\0\0' >"$scratch/boat.pmd"
cp "$scratch/boat.pmd" "$scratch/boat.dat"
printf '\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1%024d' 0 >"$scratch/layout.pmd"
for expected in boat.pmd:application/x-velkaro-pmd boat.dat:application/x-velkaro-pmd \
  layout.pmd:application/x-pagemaker; do
  type=$(XDG_DATA_HOME="$scratch" XDG_DATA_DIRS="$scratch" \
    gio info -a standard::content-type "$scratch/${expected%%:*}" | sed -n 's/^ *standard::content-type: //p')
  [[ "$type" == "${expected#*:}" ]] || fail "${expected%%:*} is $type, not ${expected#*:}"
done
grep -q '<generic-icon name="x-office-document"/>' "$scratch/mime/packages/example.velkaro.Planner.xml" ||
  fail "the .pmd type has no generic icon"
for page in velkaro velkaro-cli velkaro-planner; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man page $page: $warnings"
done

echo "== AppStream data as a software centre composes it"
appstreamcli compose --no-net --origin=velkaro --result-root="$scratch/catalog" "$root" >/dev/null
python3 - "$scratch/catalog" "$root/usr/share/metainfo" <<'PY' ||
# Each language's composed description holds exactly the items the
# metainfo file marks with that language (English: unmarked).
import glob, gzip, sys
import xml.etree.ElementTree as ET
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
catalogs = glob.glob(sys.argv[1] + "/**/*.xml.gz", recursive=True)
components = [c for path in catalogs for c in ET.parse(gzip.open(path)).getroot().iter("component")]
assert components, "no component composed"
for component in components:
    cid = component.findtext("id")
    source = ET.parse(f"{sys.argv[2]}/{cid}.metainfo.xml").getroot().find("description")
    # AppStream reads the language of each item, not of a list.
    assert not [l for l in source.iter() if l.tag in ("ul", "ol") and l.get(LANG)], cid
    expected = {}
    for item in source.iter("li"):
        expected.setdefault(item.get(LANG, "C"), []).append(" ".join(item.text.split()))
    composed = {d.get(LANG, "C"): [" ".join(li.text.split()) for li in d.iter("li")]
                for d in component.findall("description")}
    assert "de" in composed, f"{cid}: no German description"
    for lang, items in expected.items():
        print(f"{cid} [{lang}]: {len(composed.get(lang, []))} items")
        assert composed.get(lang) == items, f"{cid} [{lang}]: {composed.get(lang)}"
PY
  fail "a composed description does not hold its language's items"

echo "== installed velkaro shows its main window"
export VELKARO_UNDER_TEST="$root/usr/bin/velkaro"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$VELKARO_UNDER_TEST" &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  # --sync waits for the window; timeout only guards against a hang.
  window=$(timeout 120 xdotool search --sync --onlyvisible --name "^VELKARO V1\.2$" | head -n 1)
  [[ -n "$window" ]] || { echo "test-package: no main window" >&2; exit 1; }
  xdotool getwindowgeometry "$window"
  kill -0 $pid
'
export VELKARO_UNDER_TEST="$root/usr/bin/velkaro-planner"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$VELKARO_UNDER_TEST" &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  window=$(timeout 120 xdotool search --sync --onlyvisible --name "^Velkaro Planer$" | head -n 1)
  [[ -n "$window" ]] || { echo "test-package: no planner window" >&2; exit 1; }
  kill -0 $pid
'

echo "== apt install and purge leave nothing behind"
if dpkg-query -W -f='${Status}' velkaro 2>/dev/null | grep -q "install ok installed"; then
  echo "velkaro is installed on this machine already: install test skipped"
  exit 0
fi
file_list() {
  # Where packages put files; apt's and dpkg's own records, caches and logs
  # change with any installation.
  find /usr /etc /opt /srv /var \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache \
    -o -path /var/log -o -path /var/tmp \) -prune -o -print 2>/dev/null | sort
}
packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
packages >"$scratch/packages-before"
file_list >"$scratch/before"
# An earlier 1.2-1 as the first package had it (a stand-in: its velkaro-cli
# tells its version), upgraded with the README's command. Without
# recommended packages: what the program needs must be a Depends.
earlier="$scratch/earlier"
mkdir -p "$earlier/DEBIAN" "$earlier/usr/bin" "$earlier/usr/share/doc/velkaro"
cat >"$earlier/DEBIAN/control" <<CONTROL
Package: velkaro
Version: 1.2-1
Architecture: $(dpkg --print-architecture)
Maintainer: Velkaro-Team <info@velkaro.example>
Description: boat speed calculator for outboard motors (1.2-1 stand-in)
CONTROL
printf '#!/bin/sh\necho "velkaro-cli 1.2"\n' >"$earlier/usr/bin/velkaro-cli"
chmod 755 "$earlier/usr/bin/velkaro-cli"
cp debian/copyright "$earlier/usr/share/doc/velkaro/copyright"
dpkg-deb --root-owner-group -b "$earlier" "$scratch/velkaro_1.2-1.deb" >/dev/null
$sudo dpkg -i "$scratch/velkaro_1.2-1.deb" >/dev/null
[[ "$(velkaro-cli --version)" == "velkaro-cli 1.2" ]] || fail "the earlier 1.2-1 is not installed"
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive $sudo apt install -y -qq \
  --no-install-recommends "./$(basename "$deb")")
version=$(dpkg-parsechangelog -S Version)
[[ "$(dpkg-query -W -f='${Version}' velkaro)" == "$version" ]] || fail "1.2-1 was not upgraded to $version"
[[ "$(velkaro-cli --version)" == "velkaro-cli ${version%-*}" ]] || fail "velkaro-cli is still the old one"
echo "upgraded from 1.2-1 to $version"
# velkaro and whatever apt pulled in for it, to be purged again
mapfile -t added < <(packages | comm -13 "$scratch/packages-before" -)
echo "apt installed: ${added[*]}"
[[ "$(command -v velkaro-cli)" == /usr/bin/velkaro-cli ]] || fail "velkaro-cli is not in /usr/bin"

echo "== the package's own tests (debian/tests/control)"
# What autopkgtest would run, with the test dependencies installed above.
for test in $(sed -n 's/^Tests: *//p' debian/tests/control); do
  AUTOPKGTEST_TMP="$scratch" "debian/tests/$test"
done

echo "== installed velkaro looks as docs/main-window.png"
# Under openbox at 96 dpi, as the screenshot was taken. What the program
# paints, inside the frame, must be the same; only the text cursor in Edit1
# may differ, as it blinks. (The title's lettering is openbox's own.)
export VELKARO_SHOT="$scratch/main-window.png"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  openbox & sleep 1
  velkaro &
  trap "kill %1 %2 2>/dev/null" EXIT
  window=$(timeout 120 xdotool search --sync --onlyvisible --name "^VELKARO V1\.2$" | head -n 1)
  sleep 2
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
  info=$(xwininfo -id "$window")
  field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
  x=$(field "Absolute upper-left X") y=$(field "Absolute upper-left Y")
  width=$(field Width) height=$(field Height)
  import -window root -crop "${width}x$height+$x+$y" +repage "$VELKARO_SHOT"
  # the same area of the screenshot, which shows the frame too
  echo "${width}x$height+$left+$top" >"$VELKARO_SHOT.area"
'
convert docs/main-window.png -crop "$(cat "$VELKARO_SHOT.area")" +repage "$scratch/docs-client.png"
differing=$(compare -metric AE "$VELKARO_SHOT" "$scratch/docs-client.png" null: 2>&1 || true)
echo "pixels differing from docs/main-window.png: $differing"
looks_right=true
if ! [[ "$differing" =~ ^[0-9]+$ ]] || ((differing > 30)); then
  looks_right=false
  cp "$VELKARO_SHOT" "${TMPDIR:-/tmp}/velkaro-main-window.png"
fi
file_list >"$scratch/installed"
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "${added[@]}"
file_list >"$scratch/after"
echo "installed: $(comm -13 "$scratch/before" "$scratch/installed" | wc -l) new paths"
comm -13 "$scratch/before" "$scratch/installed" | sed 's/^/  + /'
if ! diff -u "$scratch/before" "$scratch/after" >"$scratch/diff"; then
  head -n 40 "$scratch/diff"
  fail "the files before installing and after purging differ"
fi
echo "after purge: the same $(wc -l <"$scratch/after") paths as before"
$looks_right ||
  fail "the main window differs from docs/main-window.png (see ${TMPDIR:-/tmp}/velkaro-main-window.png)"
echo "test-package: all passed in $((SECONDS - started)) s"
