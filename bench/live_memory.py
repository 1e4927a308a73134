#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of velkaro-cli live at 10,000 updates a second for 60 s.

A recording of 600,000 Signal K deltas, speed and revolutions in turn 100 µs
apart (60 s in all), as the server sends them, read by `live file:...
--realtime` at that pace; the resident set of the process is read from
/proc every 0.25 s. It should stay flat: nothing is kept beyond the
smoothing window.

  bench/live_memory.py --cli build/cli/velkaro-cli [--fast]

--fast reads the same recording as fast as it goes (the same work, in a few
seconds).
"""

import argparse
import datetime
import os
import subprocess
import tempfile
import time

UPDATES = 600_000
STEP_US = 100


def recording(path):
    start = datetime.datetime(2026, 12, 15, 10, 0, tzinfo=datetime.timezone.utc)
    with open(path, "w") as f:
        for i in range(UPDATES):
            stamp = (start + datetime.timedelta(microseconds=i * STEP_US)).strftime(
                "%Y-%m-%dT%H:%M:%S.%f")[:-2] + "Z"
            speed = i % 2 == 0
            f.write('{"context":"vessels.urn:mrn:imo:mmsi:211000001","updates":[{"source":'
                    '{"sentence":"%s","talker":"%s","type":"NMEA0183","label":"run-up"},'
                    '"$source":"run-up.%s","timestamp":"%s","values":[{"path":"%s",'
                    '"value":%.6f}]}]}\n' % (
                        "RMC" if speed else "RPM", "GP" if speed else "ER",
                        "GP" if speed else "ER", stamp,
                        "navigation.speedOverGround" if speed
                        else "propulsion.engine_1.revolutions",
                        12.3 + (i % 7) * 0.01 if speed else 75.0 + (i % 5) * 0.1))


def status(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(value.split()[0])
    return fields


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--fast", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "deltas.jsonl")
        recording(path)
        command = [args.cli, "live", "file:" + path, "--pitch", "21", "--gear", "2",
                   "--format", "json"] + ([] if args.fast else ["--realtime"])
        with open(os.devnull, "w") as null:
            proc = subprocess.Popen(command, stdout=null, stderr=null)
            start = time.monotonic()
            samples = []
            while proc.poll() is None:
                try:
                    samples.append((time.monotonic() - start, status(proc.pid)))
                except (FileNotFoundError, ProcessLookupError):
                    break
                time.sleep(0.25)
            proc.wait()
    if proc.returncode != 0 or not samples:
        raise SystemExit("velkaro-cli live ended with %d" % proc.returncode)
    took = samples[-1][0]

    def at(seconds):
        return min(samples, key=lambda s: abs(s[0] - seconds))

    print("%d updates in %.1f s" % (UPDATES, took))
    for mark in ([took / 6, took / 2, took] if args.fast else [1, 10, 30, 60]):
        t, fields = at(mark)
        print("  at %5.1f s: VmRSS %6d kB, VmHWM %6d kB" % (t, fields["VmRSS"], fields["VmHWM"]))


if __name__ == "__main__":
    main()
