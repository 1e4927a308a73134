#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Licence lines: every tracked source, script and build file names its
licence with an SPDX-License-Identifier line near the top.

Usage: scripts/spdx.py            list the files without one; exit 1 if any
       scripts/spdx.py --insert   give each such file one comment line at the
                                  top (after a shebang or XML declaration)

Files in formats that cannot hold a comment are left out, each kind with its
reason below; debian/copyright covers them. Exits 77 outside a git checkout.
"""

import argparse
import fnmatch
import os
import subprocess
import sys

PROJECT = "GPL-3.0-or-later"
# The AppStream data carries the licence its <metadata_license> names.
OWN_LICENCE = {"*.metainfo.xml": "FSFAP"}
NEAR_TOP = 5

# Pattern and why a file matching it carries no line.
LEFT_OUT = [
    ("LICENSE", "the licence text itself"),
    ("debian/copyright", "the licence statement itself"),
    ("debian/changelog", "its format has no comments"),
    ("debian/source/format", "one line that dpkg-source reads whole"),
    ("resources/motorlist.txt", "a text the program shows line by line"),
    ("resources/propeller.txt", "a text the program shows line by line"),
    ("*.png", "a picture"),
    ("*.jpg", "a picture"),
    ("*.json", "JSON has no comments"),
    ("*.jsonl", "JSON has no comments"),
    ("*.pmd", "a data file of the program, read byte by byte"),
    ("*.nmea", "a recorded NMEA 0183 log, fed byte for byte to the server"),
    ("*.ts", "written by lupdate, which drops comments"),
]

# Comment syntax by name pattern, first match wins: (pattern, before, after).
SYNTAX = [
    ("*.cpp", "// ", ""), ("*.h", "// ", ""), ("*.pov", "// ", ""), ("*.inc", "// ", ""),
    ("*.js", "// ", ""), ("*.mjs", "// ", ""), ("*.css", "/* ", " */"), ("*.html", "<!-- ", " -->"),
    ("*.md", "<!-- ", " -->"), ("*.xml", "<!-- ", " -->"), ("*.ts", "<!-- ", " -->"),
    ("*.1", '.\\" ', ""),
    ("*", "# ", ""),  # CMake, shell, Python, make, YAML, desktop entries, deb822
]


def tracked_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True)
    return [name for name in out.stdout.decode().split("\0") if name]


# Sources, scripts and build files always carry the line, whatever a pattern
# above might match by accident (fnmatch's "*" crosses folders and suffixes).
ALWAYS = ["CMakeLists.txt", "*.cmake", "*.cpp", "*.h", "*.py", "*.sh", "*.js", "*.mjs", "*.html"]


def left_out(name):
    if any(fnmatch.fnmatch(os.path.basename(name), pattern) for pattern in ALWAYS):
        return False
    return any(fnmatch.fnmatch(name, pattern) for pattern, _ in LEFT_OUT)


def licence_of(name):
    for pattern, licence in OWN_LICENCE.items():
        if fnmatch.fnmatch(os.path.basename(name), pattern):
            return licence
    return PROJECT


def licence_line(name):
    base = os.path.basename(name)
    for pattern, before, after in SYNTAX:
        if fnmatch.fnmatch(base, pattern):
            return f"{before}SPDX-License-Identifier: {licence_of(name)}{after}\n"
    raise AssertionError("the last pattern matches every name")


def has_line(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return any("SPDX-License-Identifier:" in file.readline() for _ in range(NEAR_TOP))


def insert_line(path, name):
    with open(path, encoding="utf-8") as file:
        lines = file.readlines()
    at = 1 if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml")) else 0
    lines.insert(at, licence_line(name))
    with open(path, "w", encoding="utf-8") as file:
        file.writelines(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--insert", action="store_true")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    try:
        names = tracked_files(args.root)
    except (subprocess.CalledProcessError, FileNotFoundError):
        print("SKIPPED: not a git checkout")
        return 77
    missing = [name for name in names
               if not left_out(name) and os.path.isfile(os.path.join(args.root, name))
               and not has_line(os.path.join(args.root, name))]
    if args.insert:
        for name in missing:
            insert_line(os.path.join(args.root, name), name)
        print(f"licence line added to {len(missing)} files")
        return 0
    for name in missing:
        print(f"{name}: no SPDX-License-Identifier line in its first {NEAR_TOP} lines")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
