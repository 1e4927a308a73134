#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/spdx.py on a small checkout: the files it must flag and those it leaves out."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

SPDX = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "spdx.py"
LINE = "# SPDX-License-Identifier: GPL-3.0-or-later\n"

# name, text, flagged
FILES = [
    ("resources/CMakeLists.txt", "add_library(x)\n", True),  # a build file among texts
    ("resources/motorlist.txt", "Motor 2,0\n", False),  # a text shown line by line
    ("cmake/Tool.cmake", "set(x 1)\n", True),
    ("calc/step.h", "#pragma once\n", True),
    ("web/page.js", "export {};\n", True),
    ("scripts/ok.sh", "#!/bin/sh\n" + LINE, False),
    ("tests/data/cases.json", "[]\n", False),
]


def main() -> int:
    if shutil.which("git") is None:
        print("SKIPPED: needs git (the check reads a checkout's tracked files)")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text, _ in FILES:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        subprocess.run(["git", "init", "-q", str(root)], check=True)
        subprocess.run(["git", "-C", str(root), "add", "-A"], check=True)
        run = subprocess.run([sys.executable, str(SPDX), "--root", str(root)],
                             capture_output=True, text=True)
    flagged = {line.split(":")[0] for line in run.stdout.splitlines()}
    expected = {name for name, _, flag in FILES if flag}
    if run.returncode != 1 or flagged != expected:
        print(f"exit {run.returncode}; flagged {sorted(flagged)}, expected {sorted(expected)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
