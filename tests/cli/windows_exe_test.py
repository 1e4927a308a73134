#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli.exe as a Windows user gets it, checked on its bytes and under Wine.

Usage: windows_exe_test.py --exe PATH --wine WINE --version 1.3

- stripped: no DWARF sections in the .exe, and PATH.debug beside it holds
  them, named by the .exe's .gnu_debuglink;
- a version resource naming the version, and a manifest asking for UTF-8 as
  the ANSI code page and for long paths;
- live file:PATH reads a recording under a name that is not ASCII;
- the console's code pages are as they were after the program ends.
"""

import argparse
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile


def sections(path):
    """The PE file's section names (long names from the string table)."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    count, = struct.unpack_from("<H", data, pe + 6)
    symbols, symbol_count = struct.unpack_from("<II", data, pe + 12)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional_size
    strings = symbols + symbol_count * 18
    names = []
    for i in range(count):
        raw = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
        if raw.startswith(b"/"):
            offset = int(raw[1:])
            raw = data[strings + offset:data.index(b"\0", strings + offset)]
        names.append(raw.decode())
    return names, data


def wide(text):
    return text.encode("utf-16-le")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    failures = []

    def check(why, ok, detail=""):
        print(("ok   " if ok else "FAIL ") + why + ("" if ok else ": " + detail), flush=True)
        if not ok:
            failures.append(why)

    names, data = sections(args.exe)
    debug = [n for n in names if n.startswith(".debug")]
    check("no debug sections in the .exe", not debug, " ".join(debug))
    check("the .exe links its debug file", ".gnu_debuglink" in names, " ".join(names))
    debug_file = args.exe + ".debug"
    if os.path.exists(debug_file):
        debug_names, _ = sections(debug_file)
        check("the debug file holds the DWARF", ".debug_info" in debug_names, " ".join(debug_names))
    else:
        check("the debug file is beside the .exe", False, debug_file)
    size = os.path.getsize(args.exe)
    print(f"     {os.path.basename(args.exe)}: {size / 1e6:.2f} MB, "
          f"debug file {os.path.getsize(debug_file) / 1e6 if os.path.exists(debug_file) else 0:.2f} MB")

    for key, value in (("FileVersion", args.version), ("ProductVersion", args.version),
                       ("OriginalFilename", "velkaro-cli.exe")):
        at = data.find(wide(key))
        check(f"version resource {key} {value}", at >= 0 and wide(value) in data[at:at + 200],
              "missing")
    for setting in (b">UTF-8</activeCodePage>", b">true</longPathAware>", b'level="asInvoker"'):
        check("manifest " + setting.decode(), setting in data, "missing")

    env = dict(os.environ, WINEDEBUG="-all")
    with tempfile.TemporaryDirectory() as folder:
        # The worked example of the README: 21.6 knots and 4000 rpm, 37.5 % slip.
        named = os.path.join(folder, "Boote und Motoren", "Außenborder Müller")
        os.makedirs(named)
        recording = os.path.join(named, "fährt.nmea")
        with open(recording, "wb") as out:
            out.write(b"$GPRMC,100000.00,A,5430.000,N,01030.000,E,21.60,45.0,151226,,,A*68\r\n"
                      b"$ERRPM,E,1,4000,,A*45\r\n")
        windows_name = "Z:" + recording.replace("/", "\\")
        run = subprocess.run([args.wine, args.exe, "live", "file:" + windows_name, "--pitch", "21",
                              "--gear", "2", "--format", "json"],
                             capture_output=True, env=env, timeout=300)
        check("live file: under a name with umlauts",
              run.returncode == 0 and b'"slip": 37.5,' in run.stdout,
              f"exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")

        # The console's code pages, as cmd's chcp shows them after the run.
        # Wine gives cmd a console only on a terminal, so the run gets one
        # from script(1).
        shutil.copy(args.exe, os.path.join(folder, "velkaro-cli.exe"))
        command = (shlex.quote(args.wine) +
                   ' cmd /c "chcp 850 >NUL & velkaro-cli.exe --version & chcp"')
        run = subprocess.run(["script", "-qec", command, "/dev/null"], cwd=folder,
                             stdin=subprocess.DEVNULL, capture_output=True, env=env, timeout=300)
        out = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", run.stdout.decode("latin-1"))
        pages = re.findall(r"code page: (\d+)", out)
        check("velkaro-cli ran on the console", "velkaro-cli " + args.version in out, repr(out))
        check("the console's code page is 850 again after the run", pages == ["850"], repr(out))

    if failures:
        print(f"{len(failures)} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
