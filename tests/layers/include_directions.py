#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on any #include of a project folder that the including folder may not use.

The build stages each library's folder alone, so most upward includes already
fail to compile; this check also covers the folders inside another
(platform/qt in platform/), a header nobody compiles yet, and two libraries
that happen to be linked into one program.
"""
import pathlib
import re
import sys

# Each folder and the project folders its files may include besides its own.
# A file belongs to the longest folder that holds it.
ALLOWED = {
    "platform": [],
    "platform/qt": ["platform"],
    "calc": ["platform"],
    "datafile": ["platform"],
    "commands": ["platform", "calc", "datafile"],
    "live": ["platform", "calc"],
    "live/net": ["platform", "calc", "live"],
    "resources": [],
    "windows": ["platform", "platform/qt", "resources"],
    "planner": ["platform", "platform/qt", "calc", "datafile", "commands", "live", "live/net",
                "resources", "windows"],
    "app": ["platform", "platform/qt", "calc", "datafile", "commands", "live", "live/net",
            "resources", "windows", "planner"],
    "cli": ["platform", "calc", "datafile", "commands", "live", "live/net"],
    "bench": ["platform", "platform/qt", "calc", "commands", "live", "planner"],
    "fuzz": ["platform", "datafile", "live"],
}
# tests/X may use what X may use, X itself and the shared helpers; a few
# suites also hold one layer against another.
TEST_HELPERS = "tests/support"
TEST_EXTRA = {
    "tests/app": ["cli"],  # the window against the replay's answer lines
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def folder_of(path: str, folders) -> str | None:
    holding = [f for f in folders if path == f or path.startswith(f + "/")]
    return max(holding, key=len, default=None)


def owner_and_allowed(relative: str):
    if relative.startswith(TEST_HELPERS + "/"):
        return TEST_HELPERS, None  # the helpers serve every suite
    if relative.startswith("tests/"):
        tested = folder_of(relative[len("tests/"):], ALLOWED)
        if tested is None:
            return None, None
        owner = "tests/" + tested
        return owner, {owner, tested, TEST_HELPERS, *ALLOWED[tested],
                       *TEST_EXTRA.get(owner, [])}
    owner = folder_of(relative, ALLOWED)
    if owner is None:
        return None, None
    return owner, {owner, *ALLOWED[owner]}


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    project = list(ALLOWED) + [TEST_HELPERS] + [f"tests/{f}" for f in ALLOWED]
    faults = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in SOURCES or relative.startswith(("build", ".")):
            continue
        owner, allowed = owner_and_allowed(relative)
        if owner is None or allowed is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            target = match and folder_of(match.group(1), project)
            if target and target not in allowed:
                faults.append(f"{relative}:{number}: {owner}/ may not include {match.group(1)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers (see docs/ARCHITECTURE.md)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
