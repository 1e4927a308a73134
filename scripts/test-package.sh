#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and tests what it installs:
# unpacked into a scratch root, the installed velkaro-cli computes, the
# desktop entry, AppStream data, icons and man pages are in place and valid,
# and the installed velkaro shows its main window under Xvfb. Then the
# package is installed with apt and purged again, and the file lists from
# before and after must be the same. That step is skipped when velkaro is
# already installed, so a developer's own installation is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
tools=(desktop-file-utils appstream man-db xvfb xauth xdotool python3 shared-mime-info)
install_missing "${tools[@]}"

started=$SECONDS
if [[ -n "${VELKARO_TEST_DEB:-}" ]]; then
  deb=$VELKARO_TEST_DEB # a package built before, to test it again quickly
else
  # The build's output goes on to the log; the last line is the package.
  # (tee /dev/stderr would reopen a log file and cut off what came before.)
  deb=$(scripts/package.sh | tee >(cat >&2) | tail -n 1)
  echo "Package built in $((SECONDS - started)) s: $deb"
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

echo "== files in the package"
expected_files=(
  usr/bin/velkaro
  usr/bin/velkaro-cli
  usr/share/applications/example.velkaro.Velkaro.desktop
  usr/share/metainfo/example.velkaro.Velkaro.metainfo.xml
  usr/share/icons/hicolor/48x48/apps/velkaro.png
  usr/share/icons/hicolor/64x64/apps/velkaro.png
  usr/share/icons/hicolor/128x128/apps/velkaro.png
  usr/share/icons/hicolor/256x256/apps/velkaro.png
  usr/share/man/man1/velkaro.1.gz
  usr/share/man/man1/velkaro-cli.1.gz
  usr/bin/velkaro-planner
  usr/share/applications/example.velkaro.Planner.desktop
  usr/share/metainfo/example.velkaro.Planner.metainfo.xml
  usr/share/mime/packages/example.velkaro.Planner.xml
  usr/share/man/man1/velkaro-planner.1.gz
  usr/share/doc/velkaro/copyright
)
for file in "${expected_files[@]}"; do
  [[ -f "$root/$file" ]] || fail "missing /$file"
done

echo "== icons are square PNGs of their folder's size"
for size in 48 64 128 256; do
  python3 - "$root/usr/share/icons/hicolor/${size}x$size/apps/velkaro.png" "$size" <<'PY' ||
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2]) else 1)
PY
    fail "icon ${size}x$size is not a ${size}-pixel PNG"
done

echo "== installed velkaro-cli"
# Worked examples of the calculator, computed by hand. The packaged build
# uses Debian's compiler flags, so these also catch arithmetic that no longer
# follows the extended format (73.025 is held as 73.024999... and rounds down).
expected='pitch        21 in
gear ratio   2
engine speed 5500 rpm
slip         10 %
speed        79.21 km/h
             49.23 mph
             42.77 knots'
actual=$(LC_ALL=C "$root/usr/bin/velkaro-cli" speed --pitch 21 --gear 2 --rpm 5500 --slip 10)
[[ "$actual" == "$expected" ]] || fail "velkaro-cli speed printed:
$actual"
expected='pitch        23 in
gear ratio   2,07
engine speed 5750 rpm
slip         25 %
speed        73,02 km/h
             45,38 mph
             39,43 knots'
actual=$(LC_ALL=de_DE.UTF-8 "$root/usr/bin/velkaro-cli" speed --pitch 23 --gear 2,07 --rpm 5750 --slip 25)
[[ "$actual" == "$expected" ]] || fail "velkaro-cli speed in a German locale printed:
$actual"

echo "== desktop entry, AppStream data and man pages validate"
desktop-file-validate "$root/usr/share/applications/example.velkaro.Velkaro.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.velkaro.Velkaro.metainfo.xml"
desktop-file-validate "$root/usr/share/applications/example.velkaro.Planner.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.velkaro.Planner.metainfo.xml"
# The .pmd type is known once the database is built from the package's XML.
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/example.velkaro.Planner.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime"
grep -q 'application/x-velkaro-pmd' "$scratch/mime/globs2" || fail "no MIME type for .pmd"
for page in velkaro velkaro-cli velkaro-planner; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man page $page: $warnings"
done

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
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb"
# velkaro and whatever apt pulled in for it, to be purged again
mapfile -t added < <(packages | comm -13 "$scratch/packages-before" -)
echo "apt installed: ${added[*]}"
[[ "$(LC_ALL=C velkaro-cli speed --pitch 21 --gear 2 --rpm 5500 --slip 10 | sed -n 5p)" == "speed        79.21 km/h" ]] ||
  fail "velkaro-cli from /usr/bin does not compute"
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
echo "test-package: all passed in $((SECONDS - started)) s"
