#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli live reading NMEA 0183 from a small sender in this test: as a
TCP server the client connects to, and as datagrams to the client's UDP
port. The sender sends the run-up log's first 40 seconds with a bad checksum
and junk in between; the client must print the same updates as for the same
sentences read from a file (the arithmetic does not depend on the
transport), but for the smoothing, which goes by time; count the bad lines and exit 0 after --count updates."""

import argparse
import json
import os
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WAIT = 60


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def sentences():
    lines = open(os.path.join(HERE, "data", "run-up.nmea")).read().splitlines()
    good = lines[30:120]  # from 10 s: the engine running
    return good


def fields(line):
    """The update without its time and smoothed slip: the sender's arrival
    times differ from the recording's, and the window goes by time."""
    record = json.loads(line)
    record.pop("time")
    record.pop("slip_smoothed")
    return record


def run_cli(cli, source, count, extra=()):
    return subprocess.Popen(
        [cli, "live", source, "--pitch", "21", "--gear", "2", "--format", "json",
         "--count", str(count), *extra],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def expected(cli, good, count):
    path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "velkaro-nmea-%d.nmea" % os.getpid())
    with open(path, "w") as f:
        f.write("\r\n".join(good) + "\r\n")
    try:
        # A file goes by its recorded time, with updates 1 s apart: well
        # within the 2 s a value stays fresh, as with a fast sender.
        done = subprocess.run([cli, "live", "file:" + path, "--pitch", "21", "--gear", "2",
                               "--format", "json", "--count", str(count)],
                              capture_output=True, text=True, timeout=WAIT)
    finally:
        os.unlink(path)
    return [fields(line) for line in done.stdout.splitlines() if '"run"' not in line]


def check(name, proc, want, count):
    try:
        out, err = proc.communicate(timeout=WAIT)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("%s: velkaro-cli did not end after --count %d" % (name, count))
    if proc.returncode != 0:
        fail("%s: exit %d\n%s" % (name, proc.returncode, err))
    got = [fields(line) for line in out.splitlines() if '"run"' not in line]
    if got != want:
        fail("%s: updates differ from the file's\n%s\n%s" % (name, got[:3], want[:3]))
    if "bad checksum 1" not in err or "unknown sentence 1" not in err:
        fail("%s: the bad lines were not counted:\n%s" % (name, err))
    print("%s: %d updates as from the file" % (name, len(got)))


def stream(good):
    """The sentences with a bad checksum and junk after the first ten."""
    bad = good[3][:-2] + "00"
    return good[:10] + [bad, "junk"] + good[10:]


def tcp(cli, good, want, count):
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]

    def send():
        connection, _ = server.accept()
        data = "".join(line + "\r\n" for line in stream(good)).encode()
        # In odd pieces: a line split over reads is still one line.
        for i in range(0, len(data), 37):
            connection.sendall(data[i:i + 37])
        # Held open: the client ends by its --count.
        time.sleep(WAIT)

    threading.Thread(target=send, daemon=True).start()
    check("tcp", run_cli(cli, "tcp://127.0.0.1:%d" % port, count), want, count)
    server.close()


def udp(cli, good, want, count):
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    proc = run_cli(cli, "udp://127.0.0.1:%d" % port, count)
    # Datagrams sent before the client listens are lost: wait for its word.
    line = proc.stderr.readline()
    if "listening on udp://" not in line:
        fail("udp: the client did not listen: " + line)
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    lines = stream(good)
    for i in range(0, len(lines), 3):  # three sentences a datagram
        sender.sendto("".join(l + "\r\n" for l in lines[i:i + 3]).encode(), ("127.0.0.1", port))
        time.sleep(0.002)  # no flood: a full receive buffer would drop datagrams

    class Rest:
        def communicate(self, timeout):
            out, err = proc.communicate(timeout=timeout)
            return out, line + err

        @property
        def returncode(self):
            return proc.returncode

        def kill(self):
            proc.kill()

    check("udp", Rest(), want, count)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()
    good = sentences()
    count = len(good) - 2  # the first two sentences make no update yet
    want = expected(args.cli, good, count)
    if len(want) != count:
        fail("the file gave %d updates, not %d" % (len(want), count))
    tcp(args.cli, good, want, count)
    udp(args.cli, good, want, count)
    print("PASS")


if __name__ == "__main__":
    main()
