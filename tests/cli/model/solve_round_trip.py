#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Round trips of `velkaro-cli solve` through the independent model.

Usage: solve_round_trip.py --cli PATH [--cases N] [--seed S]

For random realistic settings the model's speed command gives the shown
speed; `velkaro-cli solve` is then asked for each of pitch, gear ratio,
engine speed and slip from the other three and that speed, and the model's
speed command, fed the solved value as printed, must show the same speed.
"""

import argparse
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import velkaro_model as model  # noqa: E402

FIELDS = (("pitch", "Edit4"), ("gear", "Edit3"), ("rpm", "Edit1"), ("slip", "Edit2"))
UNITS = (("kmh", "StaticText1"), ("mph", "StaticText2"), ("kn", "StaticText3"))
GEARS = ("1.5", "1.75", "1.85", "2", "2.07", "2.15", "2.33", "2.42", "2.6")


def shown_speed(texts, cup, unit_field):
    result = model.speed_command(model.CalculatorState(), texts, cup, ".")
    if result.warning or result.error:
        return None
    return result.outputs[unit_field]


def random_setting(rng):
    return {
        "Edit4": rng.choice(("%d", "%d.5")) % rng.randint(9, 27),
        "Edit3": rng.choice(GEARS),
        "Edit1": str(rng.randrange(2500, 7001, 50)),
        "Edit2": str(rng.randint(0, 40)),
    }, rng.random() < 0.3, rng.choice(UNITS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="path of velkaro-cli")
    parser.add_argument("--cases", type=int, default=50)
    parser.add_argument("--seed", type=int, default=20261215)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    failed = 0
    for _ in range(args.cases):
        texts, cup, (unit, unit_field) = random_setting(rng)
        speed = shown_speed(texts, cup, unit_field)
        for unknown, field in FIELDS:
            command = [args.cli, "--decimal-separator", ".", "solve", "--" + unit, speed]
            for option, other in FIELDS:
                if option != unknown:
                    command += ["--" + option, texts[other]]
            if cup:
                command.append("--cup")
            proc = subprocess.run(command, capture_output=True, text=True, timeout=60)
            last = proc.stdout.splitlines()[-1] if proc.stdout else ""
            solved = last[13:].split(" ")[0]
            fed = dict(texts, **{field: solved})
            again = shown_speed(fed, cup, unit_field)
            # A slip just below 0 (the unit's rounding) is shown with a warning.
            warned = proc.returncode == 1 and proc.stderr.startswith("Warning: ")
            if (proc.returncode != 0 and not warned) or again != speed:
                failed += 1
                print("%s %s cup=%s: solving %s gave %r (exit %d, %s), which shows %r"
                      % (texts, unit, cup, unknown, solved, proc.returncode,
                         proc.stderr.strip(), again))
    total = 4 * args.cases
    print("%d of %d round trips agree" % (total - failed, total))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
