#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli as a process: what only a real standard input and output show.

Usage: program_test.py --cli PATH

A write error on standard output, a folder as standard input and an endless
line each end with one line on standard error and its exit status, never
with an abort or a silent success. (Memory running out is cli_test's
Options.OutOfMemoryIsOneLineAndExitOne: the table no longer holds its grid,
and nothing else is left unbounded to run out of.)
"""

import argparse
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    cli = parser.parse_args().cli
    speed = [cli, "speed", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--slip", "10"]
    steps = tempfile.NamedTemporaryFile(suffix=".jsonl")
    steps.write(b'{"menu": "Neu berechnen"}\n' * 10)
    steps.flush()
    rows = [
        # why, command, standard input, standard output, status, standard error
        ("output onto a full device", speed, os.devnull, "/dev/full", 1,
         "velkaro-cli: cannot write the standard output: No space left on device\n"),
        ("replay answers onto a full device", [cli, "replay"], steps.name, "/dev/full", 1,
         "velkaro-cli: cannot write the standard output: No space left on device\n"),
        ("a folder as standard input", [cli, "replay"], "/", os.devnull, 2,
         "velkaro-cli replay: the input cannot be read\n"),
        ("an endless line", [cli, "replay", "/dev/zero"], os.devnull, os.devnull, 2,
         "velkaro-cli replay: line 1: longer than 1 MiB\n"),
    ]
    failures = 0
    for why, command, given, taken, status, stderr in rows:
        stdin = os.open(given, os.O_RDONLY)
        stdout = os.open(taken, os.O_WRONLY)
        run = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                             timeout=120)
        os.close(stdin)
        os.close(stdout)
        if (run.returncode, run.stderr.decode()) != (status, stderr):
            print(f"{why}: exit {run.returncode}, stderr {run.stderr!r}", file=sys.stderr)
            failures += 1

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
