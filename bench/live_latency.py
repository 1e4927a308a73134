#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""From arrival to printed line: velkaro-cli live against the real Signal K
server of the live tests, playing the run-up log. For each JSON line the
time this script reads it from the pipe, less the time of arrival that
velkaro-cli stamped on the update (the same system clock, in ms); the
server's send is the moment before arrival on the loopback.

  bench/live_latency.py --cli build/cli/velkaro-cli --build build/tests/live/server
"""

import argparse
import datetime
import os
import socket
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "live"))
import signalk_server_test as sk  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    node, server = sk.install_server(build)
    folder = os.path.join(build, "latency-config")
    sk.write_config(folder, os.path.join(sk.HERE, "data", "run-up.nmea"))
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    pid = sk.start_server(node, server, listener, folder)
    try:
        client = sk.Client(args.cli, listener.getsockname()[1])
        delays = []
        while True:
            line = client.lines.get(timeout=sk.WAIT)
            read = time.time()
            if line is None:
                break
            client.take(line)
            if '"run"' in line:
                continue
            stamp = datetime.datetime.strptime(client.updates[-1]["time"], "%Y-%m-%dT%H:%M:%S.%fZ")
            arrival = stamp.replace(tzinfo=datetime.timezone.utc).timestamp()
            delays.append((read - arrival) * 1000)
            if client.updates[-1]["rpm"] == "650":
                break
        client.finish()
    finally:
        sk.stop_server(pid)
        listener.close()
    delays.sort()
    print("%d updates: median %.2f ms, 90th percentile %.2f ms, max %.2f ms "
          "(arrival stamped in whole ms)" %
          (len(delays), statistics.median(delays), delays[len(delays) * 9 // 10], delays[-1]))


if __name__ == "__main__":
    main()
