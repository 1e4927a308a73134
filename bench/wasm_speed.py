#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The speed command in WebAssembly under node against a native build.

Usage: wasm_speed.py --native PATH --wasm PATH.js [--steps N] [--runs R]

Time per command: a replay of N steps that each type new inputs and choose
"Neu berechnen", less the same replay without the menu choice (reading,
typing and answering), divided by N; the lowest of R runs of each. Counted
in CPU time (user and system, the process's helper threads included), which
a busy machine disturbs less than the wall clock; the wall clock's figure is
printed beside it. Also the wall time of one `speed` process (program start
included), the lowest of R.
"""

import argparse
import json
import os
import subprocess
import tempfile
import time


def replay(steps, compute):
    lines = []
    for i in range(steps):
        line = {"type": {"Edit4": str(17 + i % 9), "Edit3": "2", "Edit1": str(4500 + i % 1500),
                         "Edit2": str(i % 30)}}
        if compute:
            line["menu"] = "Neu berechnen"
        lines.append(json.dumps(line) + "\n")
    return "".join(lines).encode()


def run_once(command, stdin):
    """Wall and CPU seconds of one run, its output thrown away."""
    with tempfile.TemporaryFile() as source:
        source.write(stdin)
        source.seek(0)
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=source, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise subprocess.CalledProcessError(process.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime


def lowest(command, stdin, runs):
    """The lowest wall and the lowest CPU time of `runs` runs."""
    results = [run_once(command, stdin) for _ in range(runs)]
    return min(r[0] for r in results), min(r[1] for r in results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", required=True, help="a native velkaro-cli")
    parser.add_argument("--wasm", required=True, help="velkaro-cli.js")
    parser.add_argument("--node", default="node")
    parser.add_argument("--steps", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with_menu, without = replay(args.steps, True), replay(args.steps, False)
    programs = (("native", [args.native]), ("wasm", [args.node, args.wasm]))
    per_command = {}
    for name, program in programs:
        full = lowest(program + ["replay"], with_menu, args.runs)
        base = lowest(program + ["replay"], without, args.runs)
        per_command[name] = [(f - b) / args.steps for f, b in zip(full, base)]
        one, _ = lowest(program + ["speed", "--pitch", "21", "--gear", "2", "--rpm", "5500",
                                   "--slip", "10"], b"", args.runs)
        print("%-6s  replay %d steps, CPU %.3f s with the command, %.3f s without: "
              "%.2f us CPU per command (wall clock %.2f us); one speed process %.1f ms"
              % (name, args.steps, full[1], base[1], per_command[name][1] * 1e6,
                 per_command[name][0] * 1e6, one * 1e3))
    print("wasm / native per command: %.2f in CPU time (%.2f by the wall clock)"
          % (per_command["wasm"][1] / per_command["native"][1],
             per_command["wasm"][0] / per_command["native"][0]))

if __name__ == "__main__":
    main()
