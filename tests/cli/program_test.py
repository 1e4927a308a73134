#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli as a process: what only a real standard input and output show.

Usage: program_test.py --cli PATH

A write error on standard output, a folder as standard input, an endless
line, and memory running out: each ends with one line on standard error and
its exit status, never with an abort or a silent success.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    cli = parser.parse_args().cli
    with open(cli, "rb") as program:
        sanitized = b"__asan_init" in program.read()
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

    # A grid too large for a 1 GiB address space: one line and exit 1 when the
    # memory runs out, never an abort. Sanitizers need more address space.
    if sanitized:
        print("skipped out of memory: the sanitizers' shadow memory needs more than 1 GiB",
              file=sys.stderr)
    else:
        run = subprocess.run([cli, "table", "--pitch", "0:1e8:1", "--max-cells", "1000000000",
                              "--format", "csv"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, preexec_fn=limit_memory, timeout=600)
        if run.returncode != 0 and (run.returncode, run.stderr) != (
                1, b"velkaro-cli: out of memory\n"):
            print(f"out of memory: exit {run.returncode}, stderr {run.stderr[-300:]!r}",
                  file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
