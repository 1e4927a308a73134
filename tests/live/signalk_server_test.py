#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli live against a real Signal K server.

The server (pinned in signalk/package-lock.json) is installed into the build
tree, bound by this script to a free port on 127.0.0.1 and handed over by
systemd-style socket activation (LISTEN_FDS=1, the socket as fd 3), with its
own config folder, mDNS and its other ports off, and the recorded run-up log
played by its file provider. The expected values come from the independent
exact model in tests/cli/model, on the log's own numbers converted as the
server converts them (knots and km/h to m/s, rpm to Hz, in doubles).

  --mode plain     the whole log; every update, null case and steady run
  --mode restart   half the log, the server killed, a new one with the rest:
                   the client reconnects and nothing is reported twice
"""

import argparse
import hashlib
import json
import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "cli", "model"))
import velkaro_model as m  # noqa: E402

PITCH, GEAR = 21, 2
THROTTLE = 1000  # bytes a second: about 7 s of the recording a second
WAIT = int(os.environ.get("LIVE_TEST_WAIT", "120"))  # seconds for anything this test waits for, before it fails


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


# ---------------------------------------------------------------- server

def install_server(build_dir):
    """npm ci from the committed lock, once per lock file."""
    node, npm = shutil.which("node"), shutil.which("npm")
    if not node or not npm:
        fail("the Signal K server cannot be installed: node and npm are missing "
             "(scripts/setup.sh installs nodejs and npm)")
    target = os.path.join(build_dir, "signalk")
    os.makedirs(target, exist_ok=True)
    lock = open(os.path.join(HERE, "signalk", "package-lock.json"), "rb").read()
    stamp = os.path.join(target, "installed.sha256")
    digest = hashlib.sha256(lock).hexdigest()
    server = os.path.join(target, "node_modules", "signalk-server", "bin", "signalk-server")
    if os.path.exists(stamp) and open(stamp).read() == digest and os.path.exists(server):
        return node, server
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(HERE, "signalk", name), target)
    done = subprocess.run([npm, "ci", "--no-audit", "--no-fund", "--ignore-scripts"],
                          cwd=target, capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(server):
        fail("the Signal K server cannot be installed (npm ci in %s):\n%s" %
             (target, done.stderr[-2000:]))
    open(stamp, "w").write(digest)
    return node, server


def write_config(folder, log):
    os.makedirs(folder, exist_ok=True)
    settings = {
        "mdns": False,
        "ssl": False,
        "interfaces": {name: False for name in (
            "tcp", "nmea-tcp", "appstore", "mfd_webapp", "plugins", "webapps",
            "playground", "logfiles", "wasm")},
        "pipedProviders": [{
            "id": "run-up",
            "enabled": True,
            "pipeElements": [{
                "type": "providers/simple",
                "options": {
                    "logging": False,
                    "type": "FileStream",
                    "subOptions": {"dataType": "NMEA0183", "filename": log,
                                   "throttleRate": THROTTLE, "keepRunning": False},
                },
            }],
        }],
    }
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump(settings, f)
    with open(os.path.join(folder, "package.json"), "w") as f:
        json.dump({"name": "signalk-server-config", "version": "0.0.1",
                   "private": True, "dependencies": {}}, f)


def start_server(node, server, listener, folder):
    """The server with `listener` as its fd 3 (socket activation)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LISTEN_")}
    # No asking the registry for a newer server or admin page from a test.
    env.update({"SIGNALK_NODE_CONFIG_DIR": folder, "SKIP_ADMINUI_VERSION_CHECK": "true",
                "SIGNALK_DISABLE_SERVER_UPDATES": "true",
                "LISTEN_FDS": "1", "HOME": folder})
    log = open(os.path.join(folder, "server.log"), "ab")
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(listener.fileno(), 3)
            os.set_inheritable(3, True)
            os.dup2(log.fileno(), 1)
            os.dup2(log.fileno(), 2)
            env["LISTEN_PID"] = str(os.getpid())
            os.execve(node, [node, server, "-c", folder], env)
        finally:
            os._exit(127)
    return pid


def stop_server(pid, how=signal.SIGKILL):
    try:
        os.kill(pid, how)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass


# ---------------------------------------------------------------- model

def double(text):
    return m.to_double(Fraction(text))


def js_div(a, b):
    """A JavaScript division of two doubles."""
    return m.to_double(Fraction(a) / Fraction(b))


C_3_6 = m.to_extended(Fraction("3.6"))
KNOTS_PER_MS = double("1.943844")  # the server's factor


def readings(log_lines):
    """(kind, value) as velkaro reads them from the server's deltas."""
    out = []
    for line in log_lines:
        body = line.strip()[1:].split("*")[0]
        f = body.split(",")
        kind = f[0][2:]
        if kind == "RMC":
            ms = js_div(double(f[7]), KNOTS_PER_MS)
            out.append(("speed", m.to_double(m.ext_mul(ms, C_3_6))))
        elif kind == "VTG":
            if double(f[7]) > 0:
                ms = js_div(double(f[7]), double("3.6"))
            elif double(f[5]) > 0:
                ms = js_div(double(f[5]), KNOTS_PER_MS)
            else:
                ms = Fraction(0)
            out.append(("speed", m.to_double(m.ext_mul(ms, C_3_6))))
        elif kind == "RPM":
            hz = js_div(double(f[3]), 60)
            out.append(("rpm", m.to_double(m.ext_mul(hz, m.C_60))))
    return out


def theoretical(rpm):
    pf = m.to_double(m.ext_mul(m.ext_mul(m.C_2_54, Fraction(PITCH)), m.C_60))
    pr = m.to_double(m.ext_div(rpm, Fraction(GEAR)))
    return m.to_double(m.ext_div(m.ext_mul(pf, pr), m.C_100000))


def slip(rpm, kmh):
    t = theoretical(rpm)
    d = m.to_double(m.ext_sub(t, kmh))
    return m.round_two_decimals(m.to_double(m.ext_div(m.ext_mul(d, m.C_100), t)))


def text(x):
    return m.float_to_str(x, ".")


def expected_pairs(log_lines, rpm=None, kmh=None):
    """The (rpm, speed) of each update, in order, as texts; `rpm` and `kmh`
    the values held from before."""
    pairs = []
    for kind, value in readings(log_lines):
        if kind == "rpm":
            rpm = value
        else:
            kmh = value
        if rpm is not None and kmh is not None:
            pairs.append((text(rpm), text(kmh)))
    return pairs


# ---------------------------------------------------------------- client

class Client:
    def __init__(self, cli, port):
        self.proc = subprocess.Popen(
            [cli, "live", "ws://127.0.0.1:%d" % port, "--pitch", str(PITCH), "--gear",
             str(GEAR), "--format", "json", "--window", "1", "--steady", "1.5"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, LC_ALL="C"))
        self.lines = queue.Queue()
        self.updates, self.runs, self.err = [], [], []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_err, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def _read_err(self):
        for line in self.proc.stderr:
            self.err.append(line)

    def wait_for(self, what, test):
        """Reads updates until one passes `test`."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=1)
            except queue.Empty:
                continue
            if line is None:
                fail("velkaro-cli ended before %s:\n%s" % (what, "".join(self.err)))
            self.take(line)
            if self.updates and test(self.updates[-1]) and "run" not in line:
                return
        fail("no %s within %d s (%d updates, the last %s):\n%s" %
             (what, WAIT, len(self.updates), self.updates[-1:], "".join(self.err)))

    def take(self, line):
        record = json.loads(line, parse_float=str, parse_int=str)
        (self.runs if "run" in record else self.updates).append(
            record["run"] if "run" in record else record)

    def finish(self):
        self.proc.send_signal(signal.SIGTERM)
        while True:
            line = self.lines.get(timeout=WAIT)
            if line is None:
                break
            self.take(line)
        if self.proc.wait(timeout=WAIT) != 0:
            fail("velkaro-cli live ended with %d:\n%s" % (self.proc.returncode, "".join(self.err)))


def check_updates(updates, pairs, gap_after=None):
    """Every update is the model's, in the log's order, none twice."""
    at = 0
    for n, u in enumerate(updates):
        pair = (u["rpm"], u["speed_kmh"])
        while at < len(pairs) and pairs[at] != pair:
            at += 1
        if at == len(pairs):
            fail("update %d (%s rpm, %s km/h) is not the next in the log" % (n, pair[0], pair[1]))
        at += 1
        rpm, kmh = double(u["rpm"]), double(u["speed_kmh"])
        if u["theoretical_kmh"] != text(theoretical(rpm)):
            fail("update %d: theoretical %s, model %s" % (n, u["theoretical_kmh"],
                                                         text(theoretical(rpm))))
        if rpm == 0 or kmh < 1:
            if u["slip"] is not None or u["slip_smoothed"] is not None:
                fail("update %d: slip at %s rpm, %s km/h should be null" % (n, *pair))
        elif u["slip"] is None:
            if gap_after is None or not (gap_after <= n <= gap_after + 2):
                fail("update %d: no slip at %s rpm, %s km/h" % (n, *pair))
        elif u["slip"] != text(slip(rpm, kmh)):
            fail("update %d: slip %s, model %s" % (n, u["slip"], text(slip(rpm, kmh))))
    return at


def resumed_pairs(first, second, after):
    """The pairs expected after a restart between the log's halves `first`
    and `second`. What the new server sent before the client was back is
    lost with the downtime: the client goes on from the first sentence it
    got, with the first half's last values."""
    held = dict(readings(first))
    for skip in range(len(second)):
        pairs = expected_pairs(second[skip:], held["rpm"], held["speed"])
        if after and pairs and pairs[0] == (after[0]["rpm"], after[0]["speed_kmh"]):
            return pairs
    fail("the first update after the restart is not from the log's second half")


def check_runs(runs, plateaus):
    for r in runs:
        rpm, kmh = double(r["rpm"]), double(r["speed_kmh"])
        if r["slip"] != text(slip(rpm, kmh)):
            fail("run %s: slip %s, model %s" % (r, r["slip"], text(slip(rpm, kmh))))
        if not any(abs(rpm - p) <= Fraction(2, 100) * p for p in plateaus):
            fail("run at %s rpm where the log holds no steady stretch" % r["rpm"])
    found = sorted({min(plateaus, key=lambda p: abs(double(r["rpm"]) - p)) for r in runs})
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build", required=True, help="folder for the server and its config")
    parser.add_argument("--mode", choices=("plain", "restart"), required=True)
    args = parser.parse_args()

    args.build = os.path.abspath(args.build)
    node, server = install_server(args.build)
    log_lines = open(os.path.join(HERE, "data", "run-up.nmea")).read().splitlines()
    work = tempfile.mkdtemp(prefix="signalk-" + args.mode + "-", dir=args.build)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    servers = []
    try:
        if args.mode == "plain":
            folder = os.path.join(work, "config")
            write_config(folder, os.path.join(HERE, "data", "run-up.nmea"))
            # The socket is listening already: the client's connection waits
            # in its backlog until the server has started and takes it.
            servers.append(start_server(node, server, listener, folder))
            client = Client(args.cli, port)
            client.wait_for("the log's last update (650 rpm)", lambda u: u["rpm"] == "650")
            client.finish()
            pairs = expected_pairs(log_lines)
            check_updates(client.updates, pairs)
            found = check_runs(client.runs, [2000, 3500, 5000])
            if found != [2000, 3500, 5000]:
                fail("steady runs found at %s, the log holds 2000, 3500 and 5000 rpm" % found)
            nulls = [u for u in client.updates if u["slip"] is None]
            if not nulls:
                fail("no null slip at idle")
            print("%d updates, %d steady runs, %d without slip" %
                  (len(client.updates), len(client.runs), len(nulls)))
        else:
            half = 70 * 3  # seconds of the log, three sentences each
            parts = [log_lines[:half], log_lines[half:]]
            files = []
            for i, part in enumerate(parts):
                files.append(os.path.join(work, "part%d.nmea" % i))
                with open(files[-1], "w") as f:
                    f.write("\r\n".join(part) + "\r\n")
            first, second = os.path.join(work, "config1"), os.path.join(work, "config2")
            write_config(first, files[0])
            write_config(second, files[1])
            servers.append(start_server(node, server, listener, first))
            client = Client(args.cli, port)
            last_rpm = expected_pairs(parts[0])[-1][0]
            client.wait_for("the first half's last rpm", lambda u: u["rpm"] == last_rpm)
            stop_server(servers.pop())
            before = len(client.updates)
            servers.append(start_server(node, server, listener, second))
            client.wait_for("the log's last update (650 rpm) after the restart",
                            lambda u: u["rpm"] == "650")
            client.finish()
            err = "".join(client.err)
            if "connection lost" not in err or err.count("connected to") < 2:
                fail("no reconnect reported:\n" + err)
            check_updates(client.updates[:before], expected_pairs(parts[0]))
            after = client.updates[before:]
            check_updates(after, resumed_pairs(parts[0], parts[1], after), gap_after=0)
            check_runs(client.runs, [2000, 3500, 5000])
            print("%d updates before the restart, %d after" %
                  (before, len(client.updates) - before))
    finally:
        for pid in servers:
            stop_server(pid)
        listener.close()
        if not os.environ.get("LIVE_TEST_KEEP"):
            shutil.rmtree(work, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
