#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds GMP and MPFR for WebAssembly from Debian's own source packages (the
# versions apt installs for the native build), once per machine: the result is
# cached under ${XDG_CACHE_HOME:-~/.cache}/velkaro/wasm/, keyed by the package
# versions, the compiler and the configure lines. Prints the install prefix.
# Used by build-wasm.sh; needs emscripten, dpkg-dev and the autotools.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/velkaro/wasm"
gmp_configure=(--disable-assembly --host none --disable-shared)
mpfr_configure=(--host none --disable-shared)

# The version apt installs of a binary package, as its source's version (a
# binary-only rebuild adds +bN to the binary's version only).
source_version() {
  apt-cache policy "$1" | awk '/Candidate:/ { print $2 }' | sed -E 's/\+b[0-9]+$//'
}

# apt-get source needs the archive's source entries: a deb-src twin of each
# Debian entry in the sources, written once into a file of its own.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/velkaro-deb-src.sources
  if grep -Eqrs '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  echo "Adding the Debian archive's source entries ($list)" >&2
  local tmp
  tmp=$(mktemp)
  python3 - /etc/apt/sources.list /etc/apt/sources.list.d/*.sources >"$tmp" <<'PY'
import re, sys
out = []
for path in sys.argv[1:]:
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        continue
    if path.endswith(".sources"):
        for stanza in re.split(r"\n\s*\n", text):
            fields = {}
            for line in stanza.splitlines():
                m = re.match(r"^([A-Za-z-]+):\s*(.*)$", line)
                if m:
                    fields[m.group(1)] = m.group(2).strip()
            if "deb" in fields.get("Types", "").split() and "debian.org" in fields.get("URIs", ""):
                keep = ["URIs", "Suites", "Components", "Signed-By"]
                out.append("Types: deb-src\n" + "".join(f"{k}: {fields[k]}\n" for k in keep if k in fields))
    else:
        for line in text.splitlines():
            m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)$", line.strip())
            if m and "debian.org" in m.group(2):
                out.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n"
                           % (m.group(2), m.group(3), m.group(4)))
if not out:
    sys.exit("no Debian archive entry found in the apt sources")
print("# SPDX-License-Identifier: GPL-3.0-or-later\n# Added by Velkaro's scripts/wasm-libs.sh: Debian's source packages of GMP and MPFR.")
print("\n".join(out), end="")
PY
  $sudo install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  flock /tmp/apt.lock $sudo apt-get update -qq
}

gmp_version=$(source_version libgmp-dev)
mpfr_version=$(source_version libmpfr-dev)
emcc_version=$(emcc --version | head -n1)
key=$(printf '%s\n' "gmp $gmp_version" "mpfr $mpfr_version" "$emcc_version" \
  "gmp ${gmp_configure[*]}" "mpfr ${mpfr_configure[*]}" | sha256sum | cut -c1-16)
prefix="$cache_root/$key/prefix"
if [[ -f "$prefix/lib/libmpfr.a" && -f "$prefix/lib/libgmp.a" ]]; then
  echo "$prefix"
  exit 0
fi

ensure_deb_src
mkdir -p "$cache_root"
# One build at a time per machine; a second caller waits and then finds it done.
exec 9>"$cache_root/.lock"
flock 9
if [[ -f "$prefix/lib/libmpfr.a" && -f "$prefix/lib/libgmp.a" ]]; then
  echo "$prefix"
  exit 0
fi
work="$cache_root/$key/src"
rm -rf "$work" "$prefix"
mkdir -p "$work"
jobs=$(nproc)
(
  cd "$work"
  # apt checks the .dsc against the archive's signed index, dpkg-source the
  # tarballs against the .dsc, and it applies Debian's patches.
  apt-get source --download-only -qq "gmp=$gmp_version" "mpfr4=$mpfr_version"
  dpkg-source --require-strong-checksums -x gmp_*.dsc gmp
  dpkg-source --require-strong-checksums -x mpfr4_*.dsc mpfr
  cd gmp
  # The dfsg tarball lacks the documentation that configure names.
  autoreconf -fi >/dev/null 2>&1 || autoreconf -fi
  emconfigure ./configure --prefix="$prefix" "${gmp_configure[@]}" >configure.out
  nice -n 5 emmake make -j"$jobs" >make.out
  emmake make install >/dev/null
  cd ../mpfr
  emconfigure ./configure --prefix="$prefix" --with-gmp="$prefix" "${mpfr_configure[@]}" >configure.out
  nice -n 5 emmake make -j"$jobs" >make.out
  emmake make install >/dev/null
) >&2
rm -rf "$work"
echo "$prefix"
