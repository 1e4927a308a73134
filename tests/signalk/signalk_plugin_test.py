#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The packed Velkaro plugin on a real Signal K server.

The server is the one the live tests install (tests/live/signalk), started as
they start it (socket activation on 127.0.0.1, mDNS and the other ports off),
with a fresh config folder into which the packed tarball is installed by
`npm install FILE.tgz`, and the plugin configured through its config file.

  --mode plain     a run-up fed over a WebSocket, one speed and one rpm
                   value every 0.4 s: the plugin's published slips equal
                   `velkaro-cli live`'s smoothed slips / 100 on the same
                   server, nulls included; GET /plugins/velkaro/runs lists
                   its steady runs; a notification names each; then hostile
                   deltas are counted in the status line and stop nothing
  --mode security  security on, read-only access off: the plugin still
                   publishes, and the web app asks for a login
  --mode app       the web app in headless Chromium reads #slip, #rpm, #speed
  --mode measure   the plugin's CPU per delta and the server's memory with
                   and without it, medians of --rounds (printed, not asserted)

The feed's timing is chosen so that the arrival jitter of two clients on a
busy machine cannot matter: samples 0.4 s apart, a smoothing window of 1.4 s
and steady runs of 2.2 s lie 0.2 s from any multiple of the step.
"""

import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "live"))
import signalk_server_test as sk  # noqa: E402

fail, skip, WAIT = sk.fail, sk.skip, sk.WAIT
PITCH, GEAR, WINDOW, STEADY, STEP = 21, 2, 1.4, 2.2, 0.4
OPTIONS = {"pitch": PITCH, "gearRatio": GEAR, "window": WINDOW, "steady": STEADY}


def run_up():
    """(rpm, speed m/s) every step: idle (no slip), two plateaus with a
    little noise (steady runs), the engine stopped (no slip)."""
    steps = [(700, 0.2)] * 4
    steps += [(1200, 3.0), (1600, 5.0)]
    steps += [(2000 + (-4, 3, 0, 5, -2, 1)[i % 6], 7.1 + (0, 0.02, -0.01, 0.01)[i % 4])
              for i in range(12)]
    steps += [(2600, 9.0), (3100, 11.0)]
    steps += [(3500 + (2, -3, 4, 0, -1)[i % 5], 13.2 + (0.01, -0.02, 0, 0.02)[i % 4])
              for i in range(12)]
    steps += [(1500, 6.0), (0, 3.0), (0, 1.0), (0, 0.1), (0, 0.0)]
    return steps


def delta(path, value, source="feed.GP"):
    return {"context": "vessels.self",
            "updates": [{"$source": source,
                         "timestamp": time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime()) +
                         ".%03dZ" % (int(time.time() * 1000) % 1000),
                         "values": [{"path": path, "value": value}]}]}


class Feeder:
    """A WebSocket client that sends deltas (masked frames, no library)."""

    def __init__(self, port, token=None):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        key = base64.b64encode(os.urandom(16)).decode()
        auth = "Authorization: Bearer %s\r\n" % token if token else ""
        self.sock.sendall((
            "GET /signalk/v1/stream?subscribe=none HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: %s\r\n%s"
            "Sec-WebSocket-Version: 13\r\n\r\n" % (port, key, auth)).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n")[0]:
            fail("no WebSocket to feed: %r" % reply[:200])
        # What the server says is read and passed over, so it never blocks.
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        try:
            while self.sock.recv(65536):
                pass
        except OSError:
            pass

    def send(self, message):
        data = json.dumps(message).encode() if not isinstance(message, bytes) else message
        mask = os.urandom(4)
        size = len(data)
        head = bytes([0x81])
        if size < 126:
            head += bytes([0x80 | size])
        elif size < 65536:
            head += bytes([0x80 | 126]) + size.to_bytes(2, "big")
        else:
            head += bytes([0x80 | 127]) + size.to_bytes(8, "big")
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def step(self, rpm, speed):
        self.send(delta("navigation.speedOverGround", speed))
        self.send(delta("propulsion.port.revolutions", rpm / 60, "feed.ENG"))


class Reader:
    """The server's whole stream over a WebSocket of its own: the published
    slips and our notifications, in order."""

    def __init__(self, port, token=None):
        self.values, self.notes = [], []
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        key = base64.b64encode(os.urandom(16)).decode()
        auth = "Authorization: Bearer %s\r\n" % token if token else ""
        self.sock.sendall((
            "GET /signalk/v1/stream?subscribe=all HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: %s\r\n%s"
            "Sec-WebSocket-Version: 13\r\n\r\n" % (port, key, auth)).encode())
        self.file = self.sock.makefile("rb")
        status = self.file.readline()
        if b" 101 " not in status:
            fail("no WebSocket to read: %r" % status)
        while self.file.readline() not in (b"\r\n", b""):
            pass
        self.sock.settimeout(None)
        threading.Thread(target=self._read, daemon=True).start()

    _read = sk.SlipReader._read

    def _take(self, delta):
        for update in delta.get("updates", []):
            for value in update.get("values", []):
                path = value.get("path", "")
                if path.endswith(".drive.propeller.slip"):
                    self.values.append((path, value["value"]))
                elif path == "notifications.velkaro.steadyRun":
                    self.notes.append(value["value"])


# ---------------------------------------------------------------- server

def pack(tarball):
    if not tarball or not os.path.exists(tarball):
        skip("no packed plugin at %r: scripts/build-wasm.sh packs it" % tarball)
    return os.path.abspath(tarball)


def config_folder(work, tarball, admin=None, readonly=True, options=OPTIONS):
    """A fresh config folder with the tarball installed and the plugin on."""
    folder = os.path.join(work, "config")
    os.makedirs(os.path.join(folder, "plugin-config-data"))
    settings = {
        "mdns": False, "ssl": False,
        "interfaces": {name: False for name in (
            "tcp", "nmea-tcp", "appstore", "mfd_webapp", "playground", "logfiles", "wasm")},
        "pipedProviders": [],
    }
    if admin:
        settings["security"] = {"strategy": "@signalk/sk-simple-token-security"}
        with open(os.path.join(folder, "security.json"), "w") as f:
            json.dump({"allow_readonly": readonly, "expiration": "NEVER",
                       "secretKey": os.urandom(32).hex(), "allowDeviceAccessRequests": False,
                       "users": [{"username": "admin", "type": "admin", "password": admin}]}, f)
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump(settings, f)
    with open(os.path.join(folder, "package.json"), "w") as f:
        json.dump({"name": "signalk-server-config", "version": "0.0.1", "private": True,
                   "dependencies": {}}, f)
    # As on a boat's server without build tools: no scripts, no registry.
    done = subprocess.run(["npm", "install", "--offline", "--ignore-scripts", "--no-audit",
                           "--no-fund", tarball], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        fail("npm install %s:\n%s" % (tarball, done.stderr[-2000:]))
    with open(os.path.join(folder, "plugin-config-data", "velkaro.json"), "w") as f:
        json.dump({"enabled": True, "configuration": options}, f)
    return folder


def get(port, path, token=None):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path),
                                     headers={"Authorization": "Bearer " + token} if token else {})
    with urllib.request.urlopen(request, timeout=WAIT) as reply:
        return json.loads(reply.read().decode(), parse_float=Decimal)


def wait_until(what, test, every=0.2):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            got = test()
        except (OSError, urllib.error.URLError, ValueError):
            got = None
        if got:
            return got
        time.sleep(every)
    fail("no %s within %d s" % (what, WAIT))


def plugin_status(port, token=None):
    """The plugin's status line as the admin page shows it (which the
    server's plugin list does not carry: it is sent as a server event)."""
    return get(port, "/plugins/velkaro/status", token)["status"]


def started(port, token=None):
    return wait_until("status line of the started plugin",
                      lambda: "updates" in plugin_status(port, token) and plugin_status(port, token))


def start(args, work, admin=None, readonly=True):
    node, server = sk.install_server(args.server_build)
    folder = config_folder(work, pack(args.tarball), admin, readonly)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    pid = sk.start_server(node, server, listener, folder)
    return node, server, listener, pid, folder


def cli_client(cli, port):
    proc = subprocess.Popen(
        [cli, "live", "ws://127.0.0.1:%d" % port, "--pitch", str(PITCH), "--gear", str(GEAR),
         "--format", "json", "--window", str(WINDOW), "--steady", str(STEADY)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        env=dict(os.environ, LC_ALL="C"))
    client = sk.Client.__new__(sk.Client)
    client.proc = proc
    client.lines = __import__("queue").Queue()
    client.updates, client.runs, client.err = [], [], []
    threading.Thread(target=client._read, daemon=True).start()
    threading.Thread(target=client._read_err, daemon=True).start()
    return client


def number(text):
    return Decimal(str(text))


# ---------------------------------------------------------------- modes

def plain(args, work, servers):
    _, _, listener, pid, _ = start(args, work)
    servers.append(pid)
    port = listener.getsockname()[1]
    started(port)
    reader = Reader(port)
    client = cli_client(args.cli, port)
    client.wait_for_status("connected to")
    feeder = Feeder(port)
    steps = run_up()
    next_at = time.monotonic()
    for rpm, speed in steps:
        feeder.step(rpm, speed)
        next_at += STEP
        time.sleep(max(0, next_at - time.monotonic()))
    # The first speed has no rpm yet: one update fewer than values.
    expected_count = 2 * len(steps) - 1
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        client.drain()
        if len(client.updates) >= expected_count and len(reader.values) >= expected_count:
            break
        time.sleep(0.2)
    client.finish()
    expected = [("propulsion.%s.drive.propeller.slip" % u["engine"],
                 None if u["slip_smoothed"] is None else Decimal(u["slip_smoothed"]) / 100)
                for u in client.updates]
    published = reader.values
    if len(expected) != expected_count or published != expected:
        fail("published slips differ from velkaro-cli's smoothed slips / 100:\n%s\n%s" %
             (published, expected))
    nulls = sum(1 for _, v in published if v is None)
    if not 0 < nulls < len(published):
        fail("%d of %d published slips null: the feed should give both" % (nulls, len(published)))

    runs = get(port, "/plugins/velkaro/runs")
    # The CLI reports the run still open at its end; the plugin's are closed
    # by the stop, so the feed ends with the engine stopped.
    keys = ("engine", "rpm", "speed_kmh", "slip")
    mine = [tuple(number(r[k]) if k != "engine" else r[k] for k in keys) for r in runs]
    theirs = [tuple(number(r[k]) if k != "engine" else r[k] for k in keys) for r in client.runs]
    if mine != theirs or len(mine) != 2:
        fail("runs: plugin %s, velkaro-cli %s" % (mine, theirs))
    if any(set(r) != {"from", "to", "engine", "rpm", "speed_kmh", "slip"} for r in runs):
        fail("a run without the members from, to, engine, rpm, speed_kmh, slip: %s" % runs)
    wait_until("a notification for each run", lambda: len(reader.notes) >= len(runs))
    if [n["state"] for n in reader.notes] != ["normal"] * len(runs) or \
            not all("%s rpm" % r["rpm"] in n["message"] for n, r in zip(reader.notes, runs)):
        fail("notifications: %s" % reader.notes)
    line = "%d updates, 2 steady runs, dropped 0" % expected_count
    status = wait_until("the status line %r" % line,
                        lambda: plugin_status(port).startswith(line) and plugin_status(port))
    print("%d slips published, %d null, equal to velkaro-cli's; runs %s; status %r" %
          (len(published), nulls, [(r[1], r[3]) for r in mine], status))

    hostile(feeder, port, expected_count)


def hostile(feeder, port, updates):
    """Wrong types, huge numbers, thousands of engine ids: counted, bounded,
    and the plugin goes on."""
    bad = [
        delta("navigation.speedOverGround", "fast"),
        delta("navigation.speedOverGround", 1e308),
        delta("navigation.speedOverGround", -5),
        delta("navigation.speedOverGround", {"value": 3}),
        delta("navigation.speedOverGround", [1, 2]),
        delta("propulsion.port.revolutions", True, "feed.ENG"),
        delta("propulsion.port.revolutions", 1e300, "feed.ENG"),
    ]
    for message in bad:
        feeder.send(message)
    engines = 3000
    for n in range(engines):
        feeder.send(delta("propulsion.x%d.revolutions" % n, 10, "feed.ENG"))

    def counted():
        status = plugin_status(port)
        dropped = int(status.split("dropped ")[1].split()[0].rstrip(";"))
        return status if dropped >= len(bad) + engines - 15 else None
    status = wait_until("hostile deltas counted in the status line", counted)
    # Still working: a normal step after all that gives updates.
    feeder.step(3000, 10.0)
    feeder.step(3000, 10.0)
    wait_until("updates after the hostile deltas",
               lambda: int(plugin_status(port).split()[0]) >= updates + 2)
    if "over 16 engines or sources" not in status:
        fail("status line without the engines over the limit: %r" % status)
    # A huge delta, one value with a 200 kB path, on a connection of its own
    # (the server may refuse it before the plugin sees it): never a stop.
    Feeder(port).send(delta("propulsion." + "x" * 200000 + ".revolutions", 10, "feed.ENG"))
    deadline = time.monotonic() + 15
    while "delta too long" not in plugin_status(port) and time.monotonic() < deadline:
        time.sleep(0.5)
    feeder = Feeder(port)
    feeder.step(3000, 10.5)
    wait_until("updates after the huge delta",
               lambda: int(plugin_status(port).split()[0]) >= updates + 4)
    status = plugin_status(port)
    print("hostile deltas: %r" % status)


def security(args, work, servers):
    node, server = sk.install_server(args.server_build)
    password = os.urandom(8).hex()
    _, _, listener, pid, _ = start(args, work, admin=sk.password_hash(node, server, password),
                                   readonly=False)
    servers.append(pid)
    port = listener.getsockname()[1]
    admin = sk.rest(port, "POST", "/signalk/v1/auth/login",
                    {"username": "admin", "password": password})["token"]
    started(port, admin)
    feeder = Feeder(port, admin)
    reader = Reader(port, admin)
    for rpm, speed in run_up()[:14]:
        feeder.step(rpm, speed)
        time.sleep(STEP)
    wait_until("published slips with security on",
               lambda: sum(1 for _, v in reader.values if v is not None) >= 3)
    try:
        get(port, "/plugins/velkaro/runs")
        fail("the runs are served without a login")
    except urllib.error.HTTPError as error:
        if error.code not in (401, 403):
            fail("the runs without a login: HTTP %d" % error.code)
    print("security on: %d slips published; runs refused without a login" % len(reader.values))
    with Feeding(feeder):
        texts = browse(args, port, ["--password", password])
    print("the app asked for a login, then showed %s" % texts)


class Feeding:
    """The run-up fed in a loop from a thread of its own, while a browser reads."""

    def __init__(self, feeder):
        self.feeder = feeder
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._feed, daemon=True)

    def _feed(self):
        while not self.stop.is_set():
            for rpm, speed in run_up():
                if self.stop.wait(STEP):
                    return
                self.feeder.step(rpm, speed)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def browse(args, port, more=()):
    """app_test.mjs on the app this server serves: the texts it read."""
    modules = os.path.join(HERE, "node_modules", ".package-lock.json")
    if not os.path.exists(modules):
        done = subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--ignore-scripts",
                               "--loglevel=error"], cwd=HERE, capture_output=True, text=True)
        if done.returncode != 0:
            skip("puppeteer-core cannot be installed (npm ci in %s):\n%s" %
                 (HERE, done.stderr[-1000:]))
    command = ["node", os.path.join(HERE, "app_test.mjs"), "--chromium", args.chromium,
               "--url", "http://127.0.0.1:%d/velkaro-signalk/" % port, *more]
    done = subprocess.run(command, capture_output=True, text=True, timeout=4 * WAIT)
    if done.returncode == sk.SKIPPED:
        skip(done.stdout.strip())
    if done.returncode != 0:
        fail("the app in Chromium: %s %s" % (done.stdout[-2000:], done.stderr[-2000:]))
    return json.loads(done.stdout.strip().splitlines()[-1])


def app(args, work, servers):
    _, _, listener, pid, _ = start(args, work)
    servers.append(pid)
    port = listener.getsockname()[1]
    started(port)
    fed = {"%d" % rpm for rpm, _ in run_up()}
    with Feeding(Feeder(port)):
        more = ["--screenshots", args.screenshots] if args.screenshots else []
        texts = browse(args, port, more)
        english = browse(args, port, ["--lang", "en"])
    if texts["rpm"] not in fed or "km/h" not in texts["speed"] or " kn" not in texts["speed"]:
        fail("the app shows %s" % texts)
    if "," not in texts["speed"] or "." not in english["speed"]:
        fail("German shows a decimal comma, English a point: %s, %s" % (texts, english))
    print("the app shows %s; English %s" % (texts, english))


def measure(args, work, servers):
    """The server's CPU time per delta and its memory, with the plugin and
    without it (the same install, the plugin disabled), in `--rounds`
    rounds that take turns, each a fresh server fed the same recording: the
    medians are printed, and every round's figures (a server's resident set
    moves by a few MB with the moment its garbage collector runs)."""
    count = 20000
    setups = {}
    for enabled in (False, True):
        folder_work = os.path.join(work, "on" if enabled else "off")
        os.makedirs(folder_work)
        node, server, listener, pid, folder = start(args, folder_work)
        sk.stop_server(pid)
        with open(os.path.join(folder, "plugin-config-data", "velkaro.json"), "w") as f:
            json.dump({"enabled": enabled, "configuration": dict(OPTIONS)}, f)
        setups[enabled] = (node, server, listener, folder)
    rounds = {False: [], True: []}
    for _ in range(args.rounds):
        for enabled in (False, True):
            rounds[enabled].append(measure_round(setups[enabled], enabled, count, servers))
    for _, _, listener, _ in setups.values():
        listener.close()

    def median(values):
        values = sorted(values)
        middle = len(values) // 2
        return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2

    for enabled in (False, True):
        print("%s the plugin: CPU %s s; RSS idle %s KiB, after the recording %s KiB" % (
            "with" if enabled else "without",
            ", ".join("%.2f" % r["cpu"] for r in rounds[enabled]),
            ", ".join("%d" % r["idle"] for r in rounds[enabled]),
            ", ".join("%d" % r["rss"] for r in rounds[enabled])))
    cpu = {e: median([r["cpu"] for r in rounds[e]]) for e in rounds}
    idle = {e: median([r["idle"] for r in rounds[e]]) for e in rounds}
    rss = {e: median([r["rss"] for r in rounds[e]]) for e in rounds}
    print("server CPU for %d deltas (median of %d): %.2f s without the plugin, %.2f s with it: "
          "%.1f us per delta for the plugin" % (count, args.rounds, cpu[False], cpu[True],
                                                (cpu[True] - cpu[False]) / count * 1e6))
    print("server memory (RSS, median of %d), started: %d KiB without the plugin, %d KiB with it: "
          "%+d KiB" % (args.rounds, idle[False], idle[True], idle[True] - idle[False]))
    print("server memory (RSS, median of %d), after the recording: %d KiB without the plugin, "
          "%d KiB with it: %+d KiB" % (args.rounds, rss[False], rss[True], rss[True] - rss[False]))


def measure_round(setup, enabled, count, servers):
    """One fresh server fed a warm-up and `count` deltas in a burst: its CPU
    time for them and its RSS when started and once it is idle again."""
    node, server, listener, folder = setup
    pid = sk.start_server(node, server, listener, folder)
    servers.append(pid)
    port = listener.getsockname()[1]
    try:
        if enabled:
            started(port)
        else:
            wait_until("the server", lambda: get(port, "/signalk"))
        feeder = Feeder(port)
        for rpm, speed in run_up():  # warm up
            feeder.step(rpm, speed)
        settle(pid)
        idle = rss_kib(pid)
        before = cpu_seconds(pid)
        steps = run_up()
        for n in range(count // 2):
            rpm, speed = steps[n % len(steps)]
            feeder.step(rpm, speed)
        settle(pid)
        return {"cpu": cpu_seconds(pid) - before, "idle": idle, "rss": rss_kib(pid)}
    finally:
        sk.stop_server(pid)
        servers.remove(pid)


def settle(pid):
    """Until the server is back to its idle load: every delta handled."""
    last = -1.0
    while cpu_seconds(pid) - last > 0.1:
        last = cpu_seconds(pid)
        time.sleep(3)


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True, help="native velkaro-cli")
    parser.add_argument("--tarball", required=True, help="build-wasm/velkaro-signalk-VERSION.tgz")
    parser.add_argument("--server-build", required=True,
                        help="where the live tests install the server")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--screenshots", help="folder for the app's screenshots (docs)")
    parser.add_argument("--mode", choices=("plain", "security", "app", "measure"), required=True)
    parser.add_argument("--rounds", type=int, default=3, help="--mode measure: rounds of each")
    args = parser.parse_args()
    args.server_build = os.path.abspath(args.server_build)
    os.makedirs(args.server_build, exist_ok=True)
    work = tempfile.mkdtemp(prefix="plugin-" + args.mode + "-", dir=args.server_build)
    servers = []
    try:
        if args.mode == "plain":
            plain(args, work, servers)
        elif args.mode == "security":
            security(args, work, servers)
        elif args.mode == "app":
            app(args, work, servers)
        else:
            measure(args, work, servers)
    finally:
        for pid in servers:
            sk.stop_server(pid)
        if not os.environ.get("LIVE_TEST_KEEP"):
            shutil.rmtree(work, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
