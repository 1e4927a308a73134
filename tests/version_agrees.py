#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The version moves in one step everywhere it is shown.

project(VERSION) in CMakeLists.txt is what --version prints; the Debian
changelog's newest entry (its upstream part), the newest release of each
AppStream file and the man pages' headers must name the same. The windows'
captions ("VELKARO V1.2") are the calculator's own texts and stay as they are.

  version_agrees.py --root SOURCE --version 1.3
"""

import argparse
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    found = {}

    changelog = os.path.join(args.root, "debian", "changelog")
    first = open(changelog, encoding="utf-8").readline()
    match = re.match(r"velkaro \(([^)]+)\)", first)
    found["debian/changelog"] = match.group(1).rsplit("-", 1)[0] if match else first.strip()

    for path in sorted(glob.glob(os.path.join(args.root, "resources", "*.metainfo.xml"))):
        release = ET.parse(path).getroot().find("releases/release")
        found[os.path.relpath(path, args.root)] = release.get("version") if release is not None else None

    for path in sorted(glob.glob(os.path.join(args.root, "docs", "man", "*.1"))):
        header = next((l for l in open(path, encoding="utf-8") if l.startswith(".TH ")), "")
        match = re.search(r'"Velkaro ([^"]+)"', header)
        found[os.path.relpath(path, args.root)] = match.group(1) if match else None

    wrong = {name: value for name, value in found.items() if value != args.version}
    for name, value in wrong.items():
        print(f"{name}: version {value}, but the project's is {args.version}")
    print(f"{len(found) - len(wrong)} of {len(found)} places name version {args.version}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
