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
  --mode early     the client started 10 s before the server, its port not
                   even listening yet: it keeps trying, then connects and
                   reads the log; --request-access then says that the
                   server's security is off
  --mode freeze    the server frozen (SIGSTOP) under a reading client: the
                   connection is lost within --idle; after SIGCONT it is
                   made again, and the old values the server sends on
                   subscribing are counted late, never shown as current
  --mode twogps    two GPS receivers: the one in use falls silent, the slip
                   goes on from the other, and speed_source says so
  --mode access    security on: --request-access denied, then approved by the
                   admin over the server's REST API; the token kept privately
                   and never shown; --publish with it, the published slip read
                   back over a WebSocket of our own
  --mode openpublish   security off: --publish without any token; the slip
                   values read back over a WebSocket of our own
  --mode securepublish security on, read-only access without a token:
                   --publish without one is refused, exit 4 with the reason,
                   and the server holds none of its values
"""

import argparse
import base64
import hashlib
import json
import os
import queue
import shutil
import secrets
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from decimal import Decimal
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


SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this test


def skip(text):
    """A build without node or network (a Debian buildd) has no server to test against."""
    print("SKIPPED: " + text, flush=True)
    sys.exit(SKIPPED)


# What npm reports when the registry cannot be reached at all.
NETWORK_ERRORS = ("ENOTFOUND", "EAI_AGAIN", "ECONNREFUSED", "ENETUNREACH", "EHOSTUNREACH",
                  "ETIMEDOUT", "ECONNRESET")


# ---------------------------------------------------------------- server

def install_server(build_dir):
    """npm ci from the committed lock, once per lock file."""
    node, npm = shutil.which("node"), shutil.which("npm")
    if not node or not npm:
        skip("the Signal K server cannot be installed: node and npm are missing "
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
    if done.returncode != 0 and any(code in done.stderr for code in NETWORK_ERRORS):
        skip("the Signal K server cannot be downloaded, the npm registry is out of reach:\n%s" %
             done.stderr[-1000:])
    if done.returncode != 0 or not os.path.exists(server):
        fail("the Signal K server cannot be installed (npm ci in %s):\n%s" %
             (target, done.stderr[-2000:]))
    open(stamp, "w").write(digest)
    return node, server


def provider(name, log, loop, throttle=THROTTLE):
    return {
        "id": name,
        "enabled": True,
        "pipeElements": [{
            "type": "providers/simple",
            "options": {
                "logging": False,
                "type": "FileStream",
                "subOptions": {"dataType": "NMEA0183", "filename": log,
                               "throttleRate": throttle, "keepRunning": loop},
            },
        }],
    }


def write_config(folder, log, admin=None, loop=False, providers=()):
    """With `admin`, the bcrypt hash of the admin's password, security is on
    as the admin page turns it on, and the log plays in a loop (`loop`: also
    without). `providers` replace the one of `log`."""
    os.makedirs(folder, exist_ok=True)
    settings = {
        "mdns": False,
        "ssl": False,
        "interfaces": {name: False for name in (
            "tcp", "nmea-tcp", "appstore", "mfd_webapp", "plugins", "webapps",
            "playground", "logfiles", "wasm")},
        "pipedProviders": list(providers) or [provider("run-up", log, bool(admin) or loop)],
    }
    if admin:
        settings["security"] = {"strategy": "@signalk/sk-simple-token-security"}
        with open(os.path.join(folder, "security.json"), "w") as f:
            json.dump({"allow_readonly": True, "expiration": "NEVER",
                       "secretKey": secrets.token_hex(32),
                       "allowDeviceAccessRequests": True,
                       "users": [{"username": "admin", "type": "admin", "password": admin}]}, f)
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
    def __init__(self, cli, port, more=(), env=None):
        self.proc = subprocess.Popen(
            [cli, "live", "ws://127.0.0.1:%d" % port, "--pitch", str(PITCH), "--gear",
             str(GEAR), "--format", "json", "--window", "1", "--steady", "1.5", *more],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, LC_ALL="C", **(env or {})))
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

    def wait_for_status(self, what, count=1):
        """Polls standard error until `what` is in `count` of its lines."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if sum(what in line for line in list(self.err)) >= count:
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.1)
        fail("no %r on standard error within %d s:\n%s" % (what, WAIT, "".join(self.err)))

    def drain(self):
        """Takes the updates printed so far."""
        while True:
            try:
                line = self.lines.get_nowait()
            except queue.Empty:
                return
            if line is None:
                self.lines.put(None)
                return
            self.take(line)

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
            if self.updates and test(self.updates[-1]) and not line.startswith('{"run"'):
                return
        fail("no %s within %d s (%d updates, the last %s):\n%s" %
             (what, WAIT, len(self.updates), self.updates[-1:], "".join(self.err)))

    def take(self, line):
        record = json.loads(line, parse_float=str, parse_int=str)
        (self.runs if "run" in record else self.updates).append(
            record["run"] if "run" in record else record)

    def finish(self, stop=True):
        if stop:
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


# ---------------------------------------------------------------- access

def password_hash(node, server, password):
    """bcrypt, as the admin page stores it, by the server's own bcryptjs."""
    modules = os.path.dirname(os.path.dirname(os.path.dirname(server)))
    done = subprocess.run(
        [node, "-e", "process.stdout.write(require('bcryptjs').hashSync(process.argv[1], 4))",
         password], cwd=modules, capture_output=True, text=True, check=True)
    return done.stdout


def rest(port, method, path, body=None, token=None):
    request = urllib.request.Request(
        "http://127.0.0.1:%d%s" % (port, path), method=method,
        data=None if body is None else json.dumps(body).encode(),
        headers={"Content-Type": "application/json", "Accept": "application/json",
                 **({"Authorization": "Bearer " + token} if token else {})})
    with urllib.request.urlopen(request, timeout=WAIT) as reply:
        text = reply.read().decode()
    return json.loads(text) if text.startswith(("{", "[")) else text


def answer_request(port, admin, status):
    """As the owner in the admin page: our pending request approved or denied."""
    pending = rest(port, "GET", "/skServer/security/access/requests", token=admin)
    ours = [r for r in pending if r.get("accessDescription") == "Velkaro"]
    if len(ours) != 1 or ours[0].get("permissions") != "readwrite":
        fail("the server holds no one request of \"Velkaro\" for readwrite: %s" % pending)
    client_id = ours[0]["accessIdentifier"]
    rest(port, "PUT", "/skServer/security/access/requests/%s/%s" % (client_id, status),
         {"permissions": "readwrite", "expiration": "NEVER"}, token=admin)
    return client_id


def request_access(cli, port, home, status, admin):
    """velkaro-cli live --request-access, answered `status` by the owner."""
    proc = subprocess.Popen([cli, "live", "--request-access", "ws://127.0.0.1:%d" % port],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, LC_ALL="C", XDG_CONFIG_HOME=home))
    waiting = proc.stdout.readline()
    if "Waiting" not in waiting:
        fail("--request-access does not say what it waits for: %r %s" %
             (waiting, proc.stderr.read()))
    client_id = answer_request(port, admin, status)
    out, err = proc.communicate(timeout=WAIT)
    return proc.returncode, waiting + out, err, client_id


class SlipReader:
    """A second client: every delta of the server's stream, over a WebSocket
    of its own (a handshake and plain frames, no library), and the published
    slip values in them, in order."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((
            "GET /signalk/v1/stream?subscribe=all HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n" % (port, key)).encode())
        self.file = self.sock.makefile("rb")
        status = self.file.readline()
        if b" 101 " not in status:
            fail("no WebSocket of our own: %r" % status)
        while self.file.readline() not in (b"\r\n", b""):
            pass
        self.sock.settimeout(None)
        self.values = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        message = b""
        while True:
            head = self.file.read(2)
            if len(head) < 2:
                return
            opcode, size = head[0] & 0x0F, head[1] & 0x7F
            if size >= 126:
                size = struct.unpack(">H" if size == 126 else ">Q",
                                     self.file.read(2 if size == 126 else 8))[0]
            data = self.file.read(size)
            if opcode == 9:  # ping: a pong, masked as a client's frames are
                self.sock.sendall(bytes([0x8A, 0x80]) + os.urandom(4))
            if opcode not in (0, 1):
                continue
            message += data
            if head[0] & 0x80:
                self._take(json.loads(message, parse_float=Decimal))
                message = b""

    def _take(self, delta):
        for update in delta.get("updates", []):
            for value in update.get("values", []):
                if value.get("path", "").endswith(".drive.propeller.slip"):
                    self.values.append((value["path"], value["value"]))


def check_private(path, mode):
    got = stat.S_IMODE(os.stat(path).st_mode)
    if got != mode:
        fail("%s has mode %o, not %o" % (path, got, mode))


def access(cli, node, server, listener, work, servers):
    port = listener.getsockname()[1]
    password = secrets.token_hex(8)
    folder = os.path.join(work, "config")
    # The idle start (no slip) and the first steps up, about 6 s in a loop:
    # 200 updates hold both.
    log = os.path.join(work, "start.nmea")
    with open(log, "w") as f:
        f.write("\r\n".join(open(os.path.join(HERE, "data", "run-up.nmea")).read()
                             .splitlines()[:150]) + "\r\n")
    write_config(folder, log, admin=password_hash(node, server, password))
    servers.append(start_server(node, server, listener, folder))
    admin = rest(port, "POST", "/signalk/v1/auth/login",
                 {"username": "admin", "password": password})["token"]

    denied_home = os.path.join(work, "denied")
    status, out, err, _ = request_access(cli, port, denied_home, "denied", admin)
    if status != 4 or "denied" not in err or len(err.splitlines()) != 1:
        fail("a denied request: exit %d, %r %r" % (status, out, err))
    if os.path.exists(denied_home):
        fail("a denied request left " + denied_home)

    home = os.path.join(work, "home")
    status, out, err, client_id = request_access(cli, port, home, "approved", admin)
    kept = os.path.join(home, "velkaro", "signalk-access.json")
    if status != 0 or kept not in out:
        fail("an approved request: exit %d, %r %r" % (status, out, err))
    check_private(home, 0o700)
    check_private(os.path.dirname(kept), 0o700)
    check_private(kept, 0o600)
    entry = json.load(open(kept))["servers"]["127.0.0.1:%d" % port]
    token = entry["token"]
    if entry["clientId"] != client_id or len(token) < 20 or token in out + err:
        fail("the token kept is not the device's, or it was shown: %r %r" % (out, err))
    devices = rest(port, "GET", "/skServer/security/devices", token=admin)
    if [d["clientId"] for d in devices] != [client_id]:
        fail("the server's devices: %s" % devices)

    reader = SlipReader(port)
    client = Client(cli, port, ["--publish", "--count", "200"], env={"XDG_CONFIG_HOME": home})
    client.proc.wait(timeout=WAIT)
    client.finish(stop=False)
    if token in "".join(client.err):
        fail("--publish showed the token")
    expected = [("propulsion.%s.drive.propeller.slip" % u["engine"],
                 None if u["slip_smoothed"] is None else Decimal(u["slip_smoothed"]) / 100)
                for u in client.updates]
    # The last update may end the run before its delta is sent.
    deadline = time.monotonic() + WAIT
    while len(reader.values) < len(expected) - 1 and time.monotonic() < deadline:
        time.sleep(0.1)
    published = reader.values
    if not len(expected) - 1 <= len(published) <= len(expected) or \
            published != expected[:len(published)]:
        fail("the server holds other slip values than velkaro-cli smoothed:\n%s\n%s" %
             (published[:20], expected[:20]))
    shown = sum(1 for _, v in published if v is not None)
    if shown < 20 or shown == len(published):
        fail("%d published slip values, %d null" % (shown, len(published) - shown))
    print("request denied, then approved; %d slip values published, %d of them null" %
          (len(published), len(published) - shown))


def publish_without_token(cli, node, server, listener, work, servers, secured):
    """--publish with no token anywhere: taken by an open server, refused
    clearly by a secured one."""
    port = listener.getsockname()[1]
    folder = os.path.join(work, "config")
    log = os.path.join(work, "start.nmea")
    with open(log, "w") as f:
        f.write("\r\n".join(open(os.path.join(HERE, "data", "run-up.nmea")).read()
                             .splitlines()[:150]) + "\r\n")
    admin = password_hash(node, server, secrets.token_hex(8)) if secured else None
    write_config(folder, log, admin=admin, loop=True)
    servers.append(start_server(node, server, listener, folder))
    os.environ.pop("VELKARO_SIGNALK_TOKEN", None)
    home = os.path.join(work, "empty-home")  # no token kept
    reader = SlipReader(port)
    more = ["--publish"] if secured else ["--publish", "--count", "200"]
    client = Client(cli, port, more, env={"XDG_CONFIG_HOME": home})
    client.proc.wait(timeout=WAIT * 2)
    client.drain()
    err = "".join(client.err)
    if secured:
        said = ("velkaro-cli live: the server takes no slip values without a token (its "
                "security is on); ask for access with 'velkaro-cli live --request-access "
                "ws://127.0.0.1:%d'\n" % port)
        if client.proc.returncode != 4 or not err.endswith(said) or not client.updates:
            fail("--publish without a token on a secured server: exit %d, %d updates:\n%s" %
                 (client.proc.returncode, len(client.updates), err))
        if reader.values:
            fail("the secured server took slip values: %s" % reader.values[:5])
        print("refused after %d updates, read only: exit 4 with the reason" %
              len(client.updates))
        return
    if client.proc.returncode != 0:
        fail("--publish without a token on an open server: exit %d:\n%s" %
             (client.proc.returncode, err))
    expected = [("propulsion.%s.drive.propeller.slip" % u["engine"],
                 None if u["slip_smoothed"] is None else Decimal(u["slip_smoothed"]) / 100)
                for u in client.updates]
    deadline = time.monotonic() + WAIT
    while len(reader.values) < len(expected) - 1 and time.monotonic() < deadline:
        time.sleep(0.1)
    published = reader.values
    if not len(expected) - 1 <= len(published) <= len(expected) or \
            published != expected[:len(published)]:
        fail("the open server holds other slip values than velkaro-cli smoothed:\n%s\n%s" %
             (published[:20], expected[:20]))
    print("open server: %d slip values published without a token" % len(published))


def early(cli, node, server, listener, work, servers, log_lines):
    """A boat computer's boot order: velkaro first, the server 10 s later."""
    port = listener.getsockname()[1]
    folder = os.path.join(work, "config")
    write_config(folder, os.path.join(HERE, "data", "run-up.nmea"))
    client = Client(cli, port)
    # Bound but not listening: each connection is refused until then.
    client.wait_for_status("cannot connect yet")
    time.sleep(10)
    if client.proc.poll() is not None:
        fail("velkaro-cli gave up before the server started:\n" + "".join(client.err))
    listener.listen(16)
    servers.append(start_server(node, server, listener, folder))
    client.wait_for("the log's last update (650 rpm)", lambda u: u["rpm"] == "650")
    client.finish()
    check_updates(client.updates, expected_pairs(log_lines))
    with_slip = [u for u in client.updates if u["slip"] is not None]
    if not with_slip:
        fail("no slip read after the late start")
    tries = sum("cannot connect yet" in line for line in client.err)
    # This server's security is off: an access request says so, not "HTTP 500".
    done = subprocess.run([cli, "live", "--request-access", "ws://127.0.0.1:%d" % port],
                          capture_output=True, text=True, timeout=WAIT,
                          env=dict(os.environ, LC_ALL="C", XDG_CONFIG_HOME=work))
    if done.returncode != 4 or "security is off" not in done.stderr or \
            len(done.stderr.splitlines()) != 1:
        fail("--request-access on a server without security: exit %d, %r" %
             (done.returncode, done.stderr))
    print("%d tries before the server was up; then %d updates, %d with slip; %s" %
          (tries, len(client.updates), len(with_slip), done.stderr.strip()))


def two_gps(cli, node, server, listener, work, servers, log_lines):
    """Receiver B alone at first (A's log starts with rpm only), then both,
    then B's log ends: A takes over."""
    port = listener.getsockname()[1]
    rpm_only = [line for line in log_lines[:120] if "RPM" in line]
    gps_only = [line for line in log_lines[:180] if "RPM" not in line]
    files = {}
    for name, lines in (("a", rpm_only + log_lines), ("b", gps_only)):
        files[name] = os.path.join(work, name + ".nmea")
        with open(files[name], "w") as f:
            f.write("\r\n".join(lines) + "\r\n")
    folder = os.path.join(work, "config")
    # A at 200 bytes a second: its 40 rpm sentences take 4 s, B's 120 GPS
    # sentences at 1000 bytes a second about 8 s.
    write_config(folder, None, providers=[provider("run-up", files["a"], True, 200),
                                          provider("gps-b", files["b"], False)])
    servers.append(start_server(node, server, listener, folder))
    client = Client(cli, port)
    client.wait_for("an update from B", lambda u: u["speed_source"] == "gps-b.GP")
    client.wait_for("a slip from A after B fell silent",
                    lambda u: u["speed_source"] == "run-up.GP" and u["slip"] is not None)
    client.finish()
    sources = [u["speed_source"] for u in client.updates]
    switch = sources.index("run-up.GP")
    if "gps-b.GP" in sources[switch:]:
        fail("B used again after A took over: %s" % sources)
    note = "speed source gps-b.GP quiet for over 2 s; now run-up.GP"
    if not any(note in line for line in client.err):
        fail("no %r on standard error:\n%s" % (note, "".join(client.err)))
    after = client.updates[switch:]
    missing = [u for u in after[2:] if u["slip"] is None and double(u["rpm"]) != 0 and
               double(u["speed_kmh"]) >= 1]
    if missing:
        fail("no slip from A after the switch: %s" % missing[:3])
    print("%d updates from B, then %d from A; %s" % (switch, len(after), note))


def freeze(cli, node, server, listener, work, servers):
    """SIGSTOP for longer than --idle, then SIGCONT."""
    port = listener.getsockname()[1]
    folder = os.path.join(work, "config")
    write_config(folder, os.path.join(HERE, "data", "run-up.nmea"), loop=True)
    servers.append(start_server(node, server, listener, folder))
    idle = 4
    client = Client(cli, port, ["--idle", str(idle)])
    client.wait_for("a slip", lambda u: u["slip"] is not None)
    os.kill(servers[-1], signal.SIGSTOP)
    stopped = time.monotonic()
    try:
        client.wait_for_status("connection lost (no data for %d s)" % idle)
        noticed = time.monotonic() - stopped
        # Frozen long enough that its last values are old when it wakes.
        time.sleep(max(0, 8 - noticed))
        client.drain()
        before = len(client.updates)
    finally:
        os.kill(servers[-1], signal.SIGCONT)
    client.wait_for_status("connected to", 2)
    client.wait_for("a slip after the freeze", lambda u: u["slip"] is not None)
    client.finish()
    after = client.updates[before:]
    if not after or after[0]["slip"] is not None:
        fail("the first update after the freeze shows a slip from values held "
             "across it: %s" % after[:1])
    # What the server sent again on subscribing: passed over as already
    # seen, or counted late when the client had not had it.
    summary = [line.strip() for line in client.err if line.startswith("dropped:")]
    print("lost %.1f s after the freeze (--idle %d); %d updates after it; %s" %
          (noticed, idle, len(after), summary))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build", required=True, help="folder for the server and its config")
    parser.add_argument("--mode", choices=("plain", "restart", "access", "early", "freeze", "twogps",
                                           "openpublish", "securepublish"),
                        required=True)
    args = parser.parse_args()

    args.build = os.path.abspath(args.build)
    node, server = install_server(args.build)
    log_lines = open(os.path.join(HERE, "data", "run-up.nmea")).read().splitlines()
    work = tempfile.mkdtemp(prefix="signalk-" + args.mode + "-", dir=args.build)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    if args.mode != "early":
        listener.listen(16)
    port = listener.getsockname()[1]
    servers = []
    try:
        if args.mode == "access":
            access(args.cli, node, server, listener, work, servers)
        elif args.mode in ("openpublish", "securepublish"):
            publish_without_token(args.cli, node, server, listener, work, servers,
                                  args.mode == "securepublish")
        elif args.mode == "early":
            early(args.cli, node, server, listener, work, servers, log_lines)
        elif args.mode == "twogps":
            two_gps(args.cli, node, server, listener, work, servers, log_lines)
        elif args.mode == "freeze":
            freeze(args.cli, node, server, listener, work, servers)
        elif args.mode == "plain":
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
