#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes run-up.nmea: a recorded run up through the rev range, one second
apart, each second an RMC, a VTG and an engine-1 RPM sentence. Idle at the
mooring, slow ahead under 1 km/h, then steady stretches at 2000, 3500 and
5000 rpm with ramps between, back down, and a last second at 650 rpm. A fixed seed keeps the small
wobble of a real boat the same on every run of this script."""

import random
import sys

START = (15, 12, 2026, 10, 0, 0)  # day, month, year, h, m, s


def sentence(body):
    check = 0
    for c in body:
        check ^= ord(c)
    return "$%s*%02X" % (body, check)


def stages():
    """(seconds, rpm from, rpm to, knots from, knots to, steady)."""
    return [
        (10, 0, 0, 0.0, 0.0, False),
        (5, 700, 700, 0.4, 0.4, False),
        (10, 700, 2000, 0.4, 13.5, False),
        (30, 2000, 2000, 13.5, 13.5, True),
        (10, 2000, 3500, 13.5, 23.9, False),
        (30, 3500, 3500, 23.9, 23.9, True),
        (10, 3500, 5000, 23.9, 34.6, False),
        (30, 5000, 5000, 34.6, 34.6, True),
        (10, 5000, 700, 34.6, 0.4, False),
        (6, 700, 700, 0.4, 0.4, False),
        # The engine stopped to 650 rpm: the end of the recording, which a
        # reader can wait for.
        (1, 650, 650, 0.0, 0.0, False),
    ]


def main():
    rng = random.Random(20261215)
    day, month, year, hour, minute, second = START
    t = hour * 3600 + minute * 60 + second
    out = []
    for seconds, rpm0, rpm1, kn0, kn1, steady in stages():
        for i in range(seconds):
            f = i / seconds
            rpm = rpm0 + (rpm1 - rpm0) * f
            knots = kn0 + (kn1 - kn0) * f
            if steady:
                rpm *= 1 + rng.uniform(-0.006, 0.006)
                knots *= 1 + rng.uniform(-0.01, 0.01)
            rpm = round(rpm)
            knots = round(knots, 2)
            kmh = round(knots * 1.852, 1)
            hh, mm, ss = t // 3600, t // 60 % 60, t % 60
            stamp = "%02d%02d%02d.00" % (hh, mm, ss)
            date = "%02d%02d%02d" % (day, month, year % 100)
            out.append(sentence("GPRMC,%s,A,5430.000,N,01030.000,E,%.2f,45.0,%s,,,A"
                                % (stamp, knots, date)))
            out.append(sentence("GPVTG,45.0,T,,M,%.2f,N,%.1f,K,A" % (knots, kmh)))
            out.append(sentence("ERRPM,E,1,%d,,A" % rpm))
            t += 1
    sys.stdout.write("".join(line + "\r\n" for line in out))


if __name__ == "__main__":
    main()
