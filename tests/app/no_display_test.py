#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A program started where it cannot show a window.

Usage: no_display_test.py --program PATH [--version TEXT]

No display, a platform that cannot start or a scale factor that gives no
usable window: one line naming the cause and exit 1, no abort, no core file,
no advice from Qt to reinstall it. With --version, PROGRAM --version must
print "NAME TEXT" and exit 0 without a display.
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
    parser.add_argument("--version")
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    name = os.path.basename(program)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR")}
    unreachable = unused_display()
    no_display = (f"{name}: cannot open the display (DISPLAY is not set); "
                  "start it from a desktop session\n")
    # (why, arguments, environment, exit status, standard output, standard error)
    rows = [
        ("DISPLAY unset", [], {}, 1, "", no_display),
        ("DISPLAY with no server", [], {"DISPLAY": unreachable}, 1, "",
         f'{name}: cannot open the display "{unreachable}"; '
         "start it from a desktop session\n"),
        ("xcb asked for, no display", [], {"QT_QPA_PLATFORM": "xcb"}, 1, "", no_display),
        ("a platform Qt does not have", [], {"QT_QPA_PLATFORM": "bogus", "DISPLAY": unreachable},
         1, "", f'{name}: cannot start the platform "bogus" named in QT_QPA_PLATFORM\n'),
        ("a usable scale factor", [], {"QT_SCALE_FACTOR": "2"}, 1, "", no_display),
    ]
    for factor in ["0", "0.01", "0.49", "4.01", "1e9", "two", "-1", "nan"]:
        rows.append((f"scale factor {factor}", [], {"QT_SCALE_FACTOR": factor}, 1, "",
                     f'{name}: QT_SCALE_FACTOR "{factor}" is no number from 0.5 to 4\n'))
    if options.version:
        rows.append(("--version", ["--version"], {}, 0, f"{name} {options.version}\n", ""))
    failures = 0
    for why, arguments, extra, status, stdout, stderr in rows:
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run(
                [program, *arguments], env={**base, **extra}, cwd=folder, capture_output=True,
                text=True, timeout=60,
                preexec_fn=lambda: resource.setrlimit(
                    resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY)))
            left = os.listdir(folder)
        if (run.returncode, run.stdout, run.stderr, left) != (status, stdout, stderr, []):
            print(f"{why}: exit {run.returncode}, stdout {run.stdout!r}, "
                  f"stderr {run.stderr!r}, left in the folder {left}", file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
