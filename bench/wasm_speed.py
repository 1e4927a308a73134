#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The speed command in WebAssembly under node against a native build.

Usage: wasm_speed.py --native PATH --wasm PATH.js [--steps N] [--runs R]

Time per command: a replay of N steps that each type new inputs and choose
"Neu berechnen", less the same replay without the menu choice (reading,
typing and answering), divided by N; the lowest of R runs of each. Also the
wall time of one `speed` process (program start included), the lowest of R.
"""

import argparse
import json
import subprocess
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


def lowest(command, stdin, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL, check=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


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
        per_command[name] = (full - base) / args.steps
        one = lowest(program + ["speed", "--pitch", "21", "--gear", "2", "--rpm", "5500",
                                "--slip", "10"], b"", args.runs)
        print("%-6s  replay %d steps: %.3f s with the command, %.3f s without; "
              "%.2f us per command; one speed process %.1f ms"
              % (name, args.steps, full, base, per_command[name] * 1e6, one * 1e3))
    print("wasm / native per command: %.2f" % (per_command["wasm"] / per_command["native"]))


if __name__ == "__main__":
    main()
