#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program started where no display can be reached.

Usage: no_display_test.py --program PATH

It must print one line naming the display and exit with 1: no abort, no core
file, no advice from Qt to reinstall it.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile


def unused_display():
    number = next(n for n in range(97, 400)
                  if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                  and not os.path.exists(f"/tmp/.X{n}-lock"))
    return f":{number}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    program = os.path.abspath(parser.parse_args().program)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    unreachable = unused_display()
    rows = [
        ("DISPLAY unset", {},
         "velkaro: cannot open the display (DISPLAY is not set); "
         "start it from a desktop session\n"),
        ("DISPLAY with no server", {"DISPLAY": unreachable},
         f'velkaro: cannot open the display "{unreachable}"; '
         "start it from a desktop session\n"),
    ]
    failures = 0
    for why, extra, expected in rows:
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run(
                [program], env={**base, **extra}, cwd=folder, capture_output=True,
                text=True, timeout=60,
                preexec_fn=lambda: resource.setrlimit(
                    resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY)))
            left = os.listdir(folder)
        if (run.returncode, run.stdout, run.stderr, left) != (1, "", expected, []):
            print(f"{why}: exit {run.returncode}, stdout {run.stdout!r}, "
                  f"stderr {run.stderr!r}, left in the folder {left}", file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
