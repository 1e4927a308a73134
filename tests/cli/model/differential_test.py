#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Differential test of `velkaro-cli replay` against velkaro_model.

Usage: differential_test.py --cli PATH [--lines N] [--seed S]

First the model is checked against the calculator's worked examples; then
random sessions (both decimal separators) are fed through the program and
every answer line is compared with the model's.
"""

import argparse
import json
import os
import random
import subprocess
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velkaro_model as model  # noqa: E402

SPEED = "Neu berechnen"
SLIP = "Schlupf berechnen"
WARN_SPEED = model.SPEED_WARNING
WARN_SLIP = model.SLIP_WARNING

# --------------------------------------------------------------------------
# Worked examples: (session lines, expected subsets of the answers)
# --------------------------------------------------------------------------


def _inputs(pitch, gear, rpm, slip):
    return {"Edit4": pitch, "Edit3": gear, "Edit1": rpm, "Edit2": slip}


def _results(kmh, mph, knots):
    return {"StaticText1": kmh, "StaticText2": mph, "StaticText3": knots}


R = {"restart": True}
CASE_21 = _inputs("21", "2", "5500", "10")

WORKED_EXAMPLES = [
    ([{"menu": SPEED}, {"tick": True, "menu": SPEED}],
     [dict(Edit4="19", Edit3="2", Edit1="1000", Edit2="0", **_results("14.48", "9", "7.82"),
           warning=None, error=None),
      _results("18.68", "11.61", "10.09")]),
    ([{"type": CASE_21, "menu": SPEED}, {"type": {"Edit5": "40"}, "menu": SLIP},
      {"type": {"Edit5": "90"}, "menu": SLIP},
      {"tick": True, "menu": SPEED}, {"type": {"Edit5": "40"}, "menu": SLIP}],
     [_results("79.21", "49.23", "42.77"), {"StaticText5": "54.55", "Edit5": "40"},
      {"StaticText5": "-2.26"},
      _results("83.41", "51.84", "45.04"), {"StaticText5": "56.62"}]),
    ([{"type": _inputs("21", "2", "5500", "0"), "menu": SPEED},
      {"type": {"Edit5": "79.2"}, "menu": SLIP}],
     [_results("88.01", "54.7", "47.52"), {"StaticText5": "10.01"}]),
    ([{"type": _inputs("23", "2.07", "5750", "25"), "menu": SPEED},
      {"tick": True, "menu": SPEED}],
     [_results("73.02", "45.38", "39.43"), _results("77.22", "47.99", "41.7")]),
    ([{"type": _inputs("19", "2.33", "5800", "12"), "menu": SPEED}],
     [_results("63.43", "39.42", "34.25")]),
    ([{"menu": SPEED}] + [{"type": {"Edit5": t}, "menu": SLIP}
                          for t in ("12.125", "12.375", "12.135", "12.345", "40.005")],
     [{}] + [{"Edit5": t} for t in ("12.12", "12.38", "12.13", "12.35", "40.01")]),
    ([{"type": CASE_21, "menu": SPEED}, {"type": {"Edit5": "40.005"}, "menu": SLIP},
      {"type": {"Edit5": "abc"}, "menu": SLIP}],
     [{}, {"StaticText5": "54.55", "Edit5": "40.01", "warning": None},
      {"Edit5": "40.01", "StaticText5": "54.54", "warning": WARN_SLIP, "error": None}]),
    ([{"type": _inputs("21", "abc", "5500", "10"), "menu": SPEED}],
     [dict(Edit4="21", Edit3="2", Edit1="1000", Edit2="0", **_results("16", "9.94", "8.64"),
           warning=WARN_SPEED, error=None)]),
    ([{"type": CASE_21, "menu": SPEED},
      {"type": _inputs("22", "2", "abc", "15"), "menu": SPEED}],
     [{}, dict(Edit4="22", Edit3="2", Edit1="5500", Edit2="10",
               **_results("82.98", "51.57", "44.81"), warning=WARN_SPEED)]),
    ([{"type": {"Edit2": ""}, "menu": SPEED}], [{"warning": WARN_SPEED}]),
    ([{"menu": SPEED}, {"type": {"Edit5": "abc"}, "menu": SLIP}],
     [{}, {"Edit5": "0", "StaticText5": "100", "warning": WARN_SLIP, "error": None}]),
    ([{"menu": SLIP}],
     [{"Edit5": "0", "StaticText5": "0", "error": "Invalid floating point operation."}]),
    ([{"type": {"Edit5": "40"}, "menu": SLIP}],
     [{"Edit5": "40", "StaticText5": "0", "error": "Floating point division by zero."}]),
    ([{"type": {"Edit5": "abc"}, "menu": SLIP}],
     [{"Edit5": "abc", "StaticText5": "0", "warning": WARN_SLIP,
       "error": "Invalid floating point operation."}]),
    ([{"type": _inputs("-0", "0", "-0", "0"), "menu": SPEED},
      {"type": _inputs("0", "-0", "0", "-0"), "menu": SPEED}],
     [dict(Edit4="19", Edit3="2", Edit1="1000", Edit2="0")] * 2),
    ([{"type": _inputs("21", "2", "5500", "100"), "menu": SPEED},
      {"type": {"Edit2": "120"}, "menu": SPEED},
      {"type": _inputs("21", "2", "-5500", "10"), "menu": SPEED}],
     [_results("0", "0", "0"), _results("-17.6", "-10.94", "-9.5"),
      _results("-79.21", "-49.23", "-42.77")]),
    ([{"type": CASE_21, "menu": SPEED}, {"tick": True},
      {"type": {"Edit5": "40"}, "menu": SLIP}],
     [{}, dict(CheckBox1=True, **_results("79.21", "49.23", "42.77")),
      {"StaticText5": "54.55"}]),
]


def _approx(value, target):
    return abs(value - Fraction(target)) < Fraction(1, 10 ** 9)


def self_check():
    """The model must reproduce the worked examples; returns the sessions."""
    failures = 0
    for lines, expectations in WORKED_EXAMPLES:
        window = model.Window(".")
        for line, expected in zip(lines, expectations):
            answer = window.apply(line)
            wrong = {k: (v, answer[k]) for k, v in expected.items() if answer[k] != v}
            if wrong:
                failures += 1
                print("model self-check failed on %s: %s" % (json.dumps(line), wrong))
    # Held values that the examples name but no field shows.
    window = model.Window(".")
    window.apply({"menu": SPEED})
    checks = [_approx(window.state.theoretical_speed, "14.478")]
    window.apply({"type": CASE_21, "menu": SPEED})
    checks.append(_approx(window.state.theoretical_speed, "88.011"))
    window.apply({"tick": True, "menu": SPEED})
    checks.append(_approx(window.state.theoretical_speed, "92.211"))
    window.apply({"type": _inputs("23", "2.07", "5750", "25"), "tick": False, "menu": SPEED})
    difference = window.state.theoretical_speed - window.state.slip_loss
    checks.append(Fraction("73.0249") < difference < Fraction("73.025"))
    if not all(checks):
        failures += 1
        print("model self-check failed on held values: %s" % checks)
    if failures:
        sys.exit(1)
    return [[dict(R, **lines[0])] + lines[1:] for lines, _ in WORKED_EXAMPLES]


# --------------------------------------------------------------------------
# Random sessions
# --------------------------------------------------------------------------

EXTREMES = [
    "0", "-0", "+0", "0.0", "-0.0", ".", "-.", "+.", "0e5", "00000", "-0e-5",
    "-21", "-5500", "-2", "-10", "120", "100", "-0.5",
    "abc", "12a", "1.2.3", "x", "e5", "E", "+", "-", "1e5x", "1 2", "--1", "+-1",
    "5\u00e4", "1,000.5", "0x10", "inf", "NaN", "1e+-5",
    "", " ", "   ",
    " 21 ", "  5500", "10  ", " -3.5 ", " 2.07",
    "2.1e1", "21E0", "1e", "1e+", "1e-", "5E-1", ".5e1", "2.e1", "1E+2", "1e-0",
    "1e0003", ".e", "-.E7",
    "1e308", "-1e308", "1e300", "-1e300", "1e200", "-1e200", "1e150", "1e-200",
    "1e-300", "1e-320", "5e-324", "2e-324", "3e-324", "1e-400", "1e-5000",
    "1e5000", "1e309", "1e99999999999", "1e-99999999999",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
    "1.7976931348623159e308", "-1.79769313486232e308", "179769313486231570" + "0" * 291,
    # decimal -> extended -> double: two roundings land elsewhere than one
    "1.79769313486231580793728971e308", "12.1250000000000008882784197001252323389",
    "4.9e-324", "2.2250738585072014e-308", "2.225073858507201e-308",
    "12.125", "40.005", "12.135", "12.345", "12.375", "0.125", "0.005", "-12.125",
    "0.015", "1.005", "2.675", "-40.005", "1.115",
    "92233720368547758.07", "9.2e16", "9.3e16", "92233720368547758", "1e17", "1e16",
    "-92233720368547758.08", "92233720368547758.075",
    "0.0001", "0.00009999999999999999", "0.0000999999999999999999", "0.00010000000000000001",
    "999999999999999", "999999999999999.9", "999999999999999.4", "1000000000000005",
    "1000000000000015", "100000000000000.5", "100000000000001.5", "123456789012345678",
    "1e15", "1e-4", "1e-5", "0.1",
    "0.30000000000000004", "1234567890.12345678",
    "92233720368547744", "-92233720368547744", "92233720368547752",
    "\t21", "21\t", "2\t1", "\u00a021", "21\r", "\n5", "\uff121",
]

TYPICAL_GEARS = ["2", "2.07", "1.85", "2.33", "2.42", "1.64", "1.75", "2.15", "2.6", "3"]


def decimal_text(rng, low, high, places):
    value = rng.uniform(low, high)
    return ("%.*f" % (places, value)).rstrip("0").rstrip(".") if places else "%d" % value


def long_digits(rng):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(16, 45)))
    cut = rng.randint(0, len(digits))
    text = digits[:cut] + "." + digits[cut:]
    if rng.random() < 0.3:
        text += "e%d" % rng.randint(-330, 300)
    return ("-" if rng.random() < 0.2 else "") + text


def field_text(rng, kind, separator):
    """One entry text for the field of the given kind."""
    roll = rng.random()
    other = "," if separator == "." else "."
    if roll < 0.50:
        if kind == "pitch":
            text = decimal_text(rng, 7, 27, rng.choice([0, 0, 1]))
        elif kind == "gear":
            text = rng.choice(TYPICAL_GEARS)
        elif kind == "rpm":
            text = decimal_text(rng, 500, 7000, 0)
        elif kind == "slip":
            text = decimal_text(rng, 0, 40, rng.choice([0, 0, 1]))
        else:
            text = decimal_text(rng, 5, 120, rng.choice([0, 1, 2, 3]))
    elif roll < 0.85:
        text = rng.choice(EXTREMES)
    elif roll < 0.93:
        text = long_digits(rng)
    else:
        # A plain decimal written with the other separator.
        return decimal_text(rng, 0, 100, 2).replace(".", other) + ("" if rng.random() < 0.5 else "5")
    return text.replace(".", separator) if separator != "." else text


FIELD_KINDS = {"Edit4": "pitch", "Edit3": "gear", "Edit1": "rpm", "Edit2": "slip", "Edit5": "gps"}


def random_line(rng, separator):
    line = {}
    roll = rng.random()
    if roll < 0.45:
        fields = [f for f in ("Edit4", "Edit3", "Edit1", "Edit2") if rng.random() < 0.7]
        line["type"] = {f: field_text(rng, FIELD_KINDS[f], separator) for f in fields}
        if rng.random() < 0.2:
            line["tick"] = rng.random() < 0.5
        line["menu"] = SPEED
    elif roll < 0.75:
        line["type"] = {"Edit5": field_text(rng, "gps", separator)}
        line["menu"] = SLIP
    elif roll < 0.85:
        line["tick"] = rng.random() < 0.5
        if rng.random() < 0.5:
            line["menu"] = rng.choice([SPEED, SLIP])
    elif roll < 0.92:
        line["type"] = {f: field_text(rng, FIELD_KINDS[f], separator)
                        for f in FIELD_KINDS if rng.random() < 0.4}
    else:
        line["menu"] = rng.choice([SPEED, SLIP])
    return line


def random_sessions(rng, total_lines):
    sessions = []
    count = 0
    while count < total_lines:
        separator = rng.choice([".", ","])
        length = min(rng.randint(1, 14), total_lines - count)
        lines = [random_line(rng, separator) for _ in range(length)]
        lines[0] = dict(R, **lines[0])
        sessions.append((separator, lines))
        count += length
    return sessions


# --------------------------------------------------------------------------
# Running and comparing
# --------------------------------------------------------------------------

PINNED_LINE = {"restart": True,
               "type": {"Edit4": "21", "Edit3": "2", "Edit1": "5500", "Edit2": "10"},
               "menu": SPEED}
PINNED_TEXT = ('{"Edit1": "5500", "Edit2": "10", "Edit3": "2", "Edit4": "21", "Edit5": "0", '
               '"CheckBox1": false, "StaticText1": "79.21", "StaticText2": "49.23", '
               '"StaticText3": "42.77", "StaticText5": "0", "warning": null, "error": null}')


MAX_REPORTS = 10  # detailed mismatch reports; the rest are only counted


def run_cli(cli, separator, sessions):
    text = "".join(json.dumps(line) + "\n" for lines in sessions for line in lines)
    proc = subprocess.run([cli, "--decimal-separator", separator, "replay"],
                          input=text.encode("utf-8"), capture_output=True, timeout=120)
    if proc.returncode != 0:
        print("velkaro-cli replay (separator %r) exited with %d: %s"
              % (separator, proc.returncode, proc.stderr.decode("utf-8", "replace")))
        sys.exit(1)
    return proc.stdout.decode("utf-8").splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="path of velkaro-cli")
    parser.add_argument("--lines", type=int, default=3000, help="random lines in total")
    parser.add_argument("--seed", type=int, default=20250611)
    args = parser.parse_args()

    worked = self_check()
    rng = random.Random(args.seed)
    sessions = [(".", [PINNED_LINE])] + [(".", s) for s in worked]
    sessions += random_sessions(rng, args.lines)

    passed = failed = 0
    for separator in (".", ","):
        group = [lines for sep, lines in sessions if sep == separator]
        actual = run_cli(args.cli, separator, group)
        expected_count = sum(len(lines) for lines in group)
        if len(actual) != expected_count:
            print("separator %r: %d answer lines for %d input lines"
                  % (separator, len(actual), expected_count))
            sys.exit(1)
        if separator == "." and actual[0] != PINNED_TEXT:
            print("answer format differs:\n  expected %s\n  actual   %s" % (PINNED_TEXT, actual[0]))
            failed += 1
        position = 0
        for lines in group:
            window = model.Window(separator)
            for index, line in enumerate(lines):
                expected = window.apply(line)
                got_text = actual[position]
                position += 1
                if json.loads(got_text) == expected:
                    passed += 1
                    continue
                failed += 1
                if failed <= MAX_REPORTS:
                    print("MISMATCH (separator %r), line %d of this session:"
                          % (separator, index + 1))
                    for shown in lines[:index + 1]:
                        print("  in  " + json.dumps(shown, ensure_ascii=False))
                    print("  expected " + json.dumps(expected, ensure_ascii=False))
                    print("  actual   " + got_text)
                # The rest of the session depends on this line: skip it.
                position += len(lines) - index - 1
                break
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
