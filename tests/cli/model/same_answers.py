#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds a cross-built velkaro-cli against a native one: byte for byte.

Usage: same_answers.py --cli PATH --reference PATH [--replays DIR] [--lines N]
                       [--recording FILE]

Both programs get the same replay files (random sessions, the worked
examples' sessions and every *.jsonl in DIR), the same one-shot commands
(right and wrong ones) and the same locale; their standard output, standard
error and exit status must be the same bytes. Then each saves a data file
under a name with umlauts: the files must be the same bytes, and each program
must load the other's. A live recording (--recording) is read by both, as text
and as JSON.
"""

import argparse
import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential_test as sessions  # noqa: E402

SAVE = "Prop-Motor-Daten speichern"
LOAD = "Prop-Motor-Daten laden"

COMMANDS = [
    ["speed", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--slip", "10"],
    ["speed", "--pitch", "21", "--gear", "1.8125", "--rpm", "5800", "--slip", "12", "--cup"],
    ["speed", "--pitch", "1e4000", "--gear", "2", "--rpm", "5500", "--slip", "10"],
    ["speed", "--pitch", "abc"],
    ["--decimal-separator", ",", "speed", "--pitch", "21,5", "--gear", "2", "--rpm", "5500"],
    ["slip", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--gps", "37.5", "--gps", "42.5"],
    ["slip", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--gps", "0"],
    ["table", "--pitch", "17:25:2", "--rpm", "4500:6000:250", "--gear", "2", "--slip", "10"],
    ["table", "--pitch", "19,21", "--rpm", "5000", "--format", "csv"],
    ["table", "--pitch", "19,21", "--rpm", "5000", "--format", "json", "--unit", "kn"],
    ["table", "--pitch", "1:100000:1", "--rpm", "5000"],
    ["solve", "--gear", "2", "--rpm", "5500", "--slip", "10", "--kmh", "79.21"],
    ["solve", "--pitch", "21", "--gear", "2", "--rpm", "5500", "--kmh", "70"],
    ["unknown"],
    ["--help"],
    ["speed", "--help"],
    [],
]


def run(program, arguments, stdin=b"", env=None):
    proc = subprocess.run([program] + arguments, input=stdin, capture_output=True,
                          timeout=600, env=env)
    return proc.stdout, proc.stderr, proc.returncode


def compare(what, cli, reference, arguments, stdin=b"", env=None):
    got = run(cli, arguments, stdin, env)
    wanted = run(reference, arguments, stdin, env)
    if got == wanted:
        return True
    print("DIFFERENT: %s (%s)" % (what, " ".join(arguments)))
    for name, mine, theirs in zip(("stdout", "stderr", "status"), got, wanted):
        if mine != theirs:
            print("  %s\n    cross:  %r\n    native: %r" % (name, mine[:400] if isinstance(
                mine, bytes) else mine, theirs[:400] if isinstance(theirs, bytes) else theirs))
    return False


def replay_text(lines):
    return "".join(json.dumps(line, ensure_ascii=False) + "\n" for line in lines).encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the cross-built velkaro-cli (a command)")
    parser.add_argument("--reference", required=True, help="the native velkaro-cli")
    parser.add_argument("--replays", default=os.environ.get("VELKARO_REPLAYS"),
                        help="a folder of further replay files (*.jsonl); "
                        "default: $VELKARO_REPLAYS")
    parser.add_argument("--lines", type=int, default=2000, help="random replay lines")
    parser.add_argument("--seed", type=int, default=20261215)
    parser.add_argument("--recording", help="a live recording (NMEA 0183 or Signal K) both read")
    args = parser.parse_args()

    results = []
    rng = random.Random(args.seed)
    for separator in (".", ","):
        group = [lines for sep, lines in sessions.random_sessions(rng, args.lines // 2)
                 if sep == separator]
        text = replay_text([line for lines in group for line in lines])
        # Windows files end their lines with "\r\n": the same answers.
        for what, stdin in (("random replay", text),
                            ("random replay, CRLF", text.replace(b"\n", b"\r\n"))):
            results.append(compare(what, args.cli, args.reference,
                                   ["--decimal-separator", separator, "replay"], stdin))
    worked = [line for lines in sessions.self_check() for line in lines]
    results.append(compare("worked examples", args.cli, args.reference, ["replay"],
                           replay_text(worked)))
    for path in sorted(glob.glob(os.path.join(args.replays, "*.jsonl"))) if args.replays else []:
        with open(path, "rb") as replay:
            results.append(compare(os.path.basename(path), args.cli, args.reference,
                                   ["replay"], replay.read()))
    for arguments in COMMANDS:
        results.append(compare("command", args.cli, args.reference, arguments))
    for extra in ([], ["--format", "json", "--steady", "5"]) if args.recording else []:
        results.append(compare("live recording", args.cli, args.reference,
                               ["live", "file:" + args.recording, "--pitch", "21", "--gear",
                                "2"] + extra))
    # The separator from the user's locale (Wine takes the user's locale from LC_ALL).
    german = dict(os.environ, LC_ALL="de_DE.UTF-8")
    for arguments in (COMMANDS[0], ["speed", "--pitch", "21,5", "--gear", "2", "--rpm", "5500"]):
        results.append(compare("German locale", args.cli, args.reference, arguments, env=german))

    folder = tempfile.mkdtemp(prefix="velkaro-same-")
    try:
        base = os.path.join(folder, "Größe Übung")
        saved = base + ".pmd"
        session = replay_text([
            {"type": {"Edit1": "5800", "Edit2": "12", "Edit3": "1,8125", "Edit4": "21",
                      "Edit5": "Fluß"}, "menu": SAVE, "file": base},
            {"restart": True, "menu": LOAD, "file": saved},
        ])
        files = {}
        for name, program in (("cross", args.cli), ("native", args.reference)):
            output = run(program, ["replay"], session)
            if output[2] != 0 or not os.path.exists(saved):
                print("%s: no %r saved: %r" % (name, saved, output))
                results.append(False)
                continue
            with open(saved, "rb") as data:
                files[name] = data.read()
            files[name + " output"] = output
            os.remove(saved)
        if len(files) == 4:
            results.append(files["cross"] == files["native"]
                           or print("DIFFERENT: the saved data file\n  cross:  %r\n  native: %r"
                                    % (files["cross"], files["native"])) is not None)
            results.append(files["cross output"] == files["native output"]
                           or print("DIFFERENT: the save and load session") is not None)
            # Each loads what the other saved.
            load = replay_text([{"menu": LOAD, "file": saved}])
            for writer, reader in (("native", args.cli), ("cross", args.reference)):
                with open(saved, "wb") as data:
                    data.write(files[writer])
                results.append(run(reader, ["replay"], load) == run(
                    args.reference if reader == args.cli else args.cli, ["replay"], load))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    passed = sum(1 for r in results if r)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    sys.exit(0 if passed == len(results) else 1)


if __name__ == "__main__":
    main()
