#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on any #include of a project folder that the including folder may not use.

The build stages each library's folder alone, so most upward includes already
fail to compile; this check also covers the folders inside another
(platform/qt in platform/), a header nobody compiles yet, two libraries that
happen to be linked into one program, includes that climb out of their folder
("../datafile/cp1252.h" finds the file beside the includer's folder) or name a
project folder in angle brackets, and a source in a folder the table does not
list, which would otherwise go unchecked.
"""
import pathlib
import posixpath
import re
import sys

# Each folder and the project folders its files may include besides its own.
# A file belongs to the longest folder that holds it.
ALLOWED = {
    "platform": [],
    "platform/qt": ["platform"],
    "calc": ["platform"],
    "datafile": ["platform"],
    "commands": ["platform", "calc", "datafile", "live"],
    "live": ["platform", "calc"],
    "live/net": ["platform", "calc", "live"],
    "resources": [],
    "windows": ["platform", "platform/qt", "resources"],
    "planner": ["platform", "platform/qt", "calc", "datafile", "commands", "live", "live/net",
                "resources"],
    "app": ["platform", "platform/qt", "calc", "datafile", "commands", "live", "live/net",
            "resources", "windows"],
    "cli": ["platform", "calc", "datafile", "commands", "live", "live/net"],
    "web": ["platform", "calc", "datafile", "commands"],
    "bench": ["platform", "platform/qt", "calc", "commands", "live", "planner"],
    "fuzz": ["platform", "datafile", "live"],
    "signalk": ["platform", "calc", "live"],
}
# tests/X may use what X may use, X itself and the shared helpers; a few
# suites also hold one layer against another.
TEST_HELPERS = "tests/support"
TEST_EXTRA = {
    "tests/app": ["cli"],  # the window against the replay's answer lines
}

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
# Trees that hold no sources of ours: build output, packaging, installed npm packages.
NOT_OURS = re.compile(r"(^|/)(\.|build|obj-|dist/|node_modules/)|^debian/")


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


def included_path(relative: str, quoted: str | None, angled: str | None, root) -> str:
    """The project path an include names: a quoted one is looked up beside the
    includer first, as the compiler does."""
    if angled:
        return posixpath.normpath(angled)
    beside = posixpath.normpath(posixpath.join(posixpath.dirname(relative), quoted))
    if quoted.startswith(("./", "../")) or (root / beside).is_file():
        return beside
    return posixpath.normpath(quoted)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    project = list(ALLOWED) + [TEST_HELPERS] + [f"tests/{f}" for f in ALLOWED]
    faults = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in SOURCES or NOT_OURS.search(relative):
            continue
        owner, allowed = owner_and_allowed(relative)
        if owner is None:
            faults.append(f"{relative}: its folder is not in the table of layers")
            continue
        if allowed is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = included_path(relative, match.group(1), match.group(2), root)
            target = folder_of(included, project)
            if included.startswith("../") or (target and target not in allowed):
                faults.append(f"{relative}:{number}: {owner}/ may not include {included}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers (see docs/ARCHITECTURE.md)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
