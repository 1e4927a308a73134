#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli live auto against a real avahi-daemon.

The test runs in network and mount namespaces of its own (unshare, as root):
only its loopback, a tmpfs over /run and /etc/avahi/services, a D-Bus
system bus of its own (DBUS_SYSTEM_BUS_ADDRESS) and an avahi-daemon on it
that announces on the loopback alone. Services are published with
avahi-publish; behind them run a real Signal K server (as
signalk_server_test.py starts it) and a small NMEA 0183 TCP server.

  1. nothing published: a clear message within the bounded wait, exit 3
  2. an NMEA 0183 TCP service: chosen, read
  3. a Signal K server beside it, and a service whose name holds control
     characters: Signal K is chosen, and why; all are listed, escaped
  4. the avahi-daemon stopped: a clear message at once, exit 3

Skipped (77) only where the namespaces or the daemons cannot run at all.
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import signalk_server_test as sk  # noqa: E402

WAIT = sk.WAIT
INSIDE = "VELKARO_DISCOVERY_NAMESPACE"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""

AVAHI_CONFIG = """[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
"""


def fail(text):
    sk.fail(text)


def skip(text):
    sk.skip(text)


def poll(what, test, proc=None):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if test():
            return
        if proc is not None and proc.poll() is not None:
            fail("%s: the process ended (%d)" % (what, proc.returncode))
        time.sleep(0.1)
    fail("no %s within %d s" % (what, WAIT))


def enter_namespace():
    """Runs this script again in namespaces of its own; its exit status is ours."""
    for tool in ("unshare", "ip", "dbus-daemon", "avahi-daemon", "avahi-publish"):
        if not shutil.which(tool):
            skip("the avahi-daemon cannot run here: %s is missing "
                 "(scripts/setup.sh installs avahi-daemon, avahi-utils, dbus-daemon)" % tool)
    if os.geteuid() != 0:
        skip("the avahi-daemon cannot run here: the test needs root for namespaces of its own")
    probe = subprocess.run(["unshare", "--net", "--mount", "true"], capture_output=True,
                           text=True)
    if probe.returncode != 0:
        skip("the avahi-daemon cannot run here: no network namespace (%s)" %
             probe.stderr.strip())
    done = subprocess.run(["unshare", "--net", "--mount", "--fork", "--kill-child",
                           sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                          env=dict(os.environ, **{INSIDE: "1"}))
    sys.exit(done.returncode)


class Daemons:
    """dbus-daemon and avahi-daemon, for this namespace only."""

    def __init__(self, work):
        self.work = work
        self.procs = []
        try:
            self._start()
        except BaseException:
            self.close()  # fail() exits through here too
            raise

    def _start(self):
        work = self.work
        for folder in ("/run", "/etc/avahi/services"):
            if os.path.isdir(folder):
                subprocess.run(["mount", "-t", "tmpfs", "tmpfs", folder], check=True)
        os.makedirs("/run/avahi-daemon", exist_ok=True)
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        bus = os.path.join(work, "bus")
        with open(os.path.join(work, "bus.conf"), "w") as f:
            f.write(BUS_CONFIG % bus)
        with open(os.path.join(work, "avahi.conf"), "w") as f:
            f.write(AVAHI_CONFIG)
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + bus
        self.dbus = self.start(["dbus-daemon", "--nofork", "--config-file",
                                os.path.join(work, "bus.conf")], "dbus")
        poll("D-Bus socket", lambda: os.path.exists(bus), self.dbus)
        self.avahi = self.start(["avahi-daemon", "--no-drop-root", "--no-chroot",
                                 "--no-rlimits", "-f", os.path.join(work, "avahi.conf")],
                                "avahi")
        poll("avahi-daemon start-up", lambda: "Server startup complete" in self.log("avahi"),
             self.avahi)

    def start(self, command, name):
        log = open(os.path.join(self.work, name + ".log"), "w")
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def log(self, name):
        with open(os.path.join(self.work, name + ".log")) as f:
            return f.read()

    def publish(self, name, kind, port):
        """avahi-publish -s, until it says the name is established."""
        log = "publish-%d" % len(self.procs)
        proc = self.start(["avahi-publish", "-s", name, kind, str(port)], log)
        poll("service %r published" % name, lambda: "Established" in self.log(log), proc)
        return proc

    def stop(self, proc):
        if proc.poll() is None:
            proc.terminate()
            proc.wait(timeout=WAIT)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.kill()
                proc.wait()


class NmeaServer:
    """NMEA 0183 over TCP: the run-up log in a loop, a sentence every 20 ms."""

    def __init__(self, lines):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.port = self.sock.getsockname()[1]
        self.lines = lines
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            peer, _ = self.sock.accept()
            threading.Thread(target=self._send, args=(peer,), daemon=True).start()

    def _send(self, peer):
        try:
            while True:
                for line in self.lines:
                    peer.sendall((line + "\r\n").encode())
                    time.sleep(0.02)
        except OSError:
            peer.close()


def auto(cli, *more, env=None):
    done = subprocess.run([cli, "live", "auto", "--pitch", "21", "--gear", "2",
                           "--format", "json", *more],
                          capture_output=True, text=True, timeout=WAIT,
                          env=dict(os.environ, LC_ALL="C", **(env or {})))
    return done.returncode, done.stdout, done.stderr


def updates(out):
    return [json.loads(line) for line in out.splitlines() if not line.startswith('{"run"')]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    if not os.environ.get(INSIDE):
        sk.install_server(args.build)  # while the network is still there
        enter_namespace()
    node, server = sk.install_server(args.build)
    work = tempfile.mkdtemp(prefix="velkaro-discovery-")
    daemons = None
    servers = []
    try:
        daemons = Daemons(work)

        # 1. Nothing announced.
        started = time.monotonic()
        status, out, err = auto(args.cli)
        took = time.monotonic() - started
        if status != 3 or out or "no Signal K server or NMEA 0183 TCP service announced " \
                "itself on the local network within 5 s" not in err:
            fail("auto with nothing announced: exit %d, %r %r" % (status, out, err))
        print("nothing announced: exit 3 after %.1f s" % took)

        # 2. NMEA 0183 over TCP alone.
        log_lines = open(os.path.join(HERE, "data", "run-up.nmea")).read().splitlines()
        nmea = NmeaServer(log_lines)
        daemons.publish("Bridge NMEA", "_nmea-0183._tcp", nmea.port)
        started = time.monotonic()
        status, out, err = auto(args.cli, "--count", "5")
        took = time.monotonic() - started
        chosen = 'chose NMEA 0183 "Bridge NMEA"'
        address = "(tcp://127.0.0.1:%d): the only one found" % nmea.port
        if status != 0 or chosen not in err or address not in err or \
                len(updates(out)) != 5:
            fail("auto with an NMEA 0183 service: exit %d, %r %r" % (status, out, err))
        print("NMEA 0183 alone, found and 5 updates read in %.1f s: %s" %
              (took, err.splitlines()[0]))

        # 3. A Signal K server beside it, and a name with control characters
        # (a service on a closed port, never chosen).
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        port = listener.getsockname()[1]
        folder = os.path.join(work, "config")
        sk.write_config(folder, os.path.join(HERE, "data", "run-up.nmea"), loop=True)
        servers.append(sk.start_server(node, server, listener, folder))
        daemons.publish("Boat SK", "_signalk-ws._tcp", port)
        daemons.publish("Zz\x1b[2J\x07 bell", "_nmea-0183._tcp", 9)
        status, out, err = auto(args.cli, "--count", "5", "--connect-timeout", str(WAIT))
        chosen = 'chose Signal K "Boat SK"'
        why = "(ws://127.0.0.1:%d): Signal K before NMEA 0183" % port
        got = updates(out)
        if status != 0 or chosen not in err or why not in err or len(got) != 5 or \
                "found 3 sources on the local network" not in err or \
                '"Bridge NMEA"' not in err or "\x1b" in err or "\x07" in err or \
                '"Zz\\x1b[2J\\x07 bell"' not in err:
            fail("auto with Signal K beside NMEA 0183: exit %d, %r %r" % (status, out, err))
        if not all("speed_source" in u and u["engine"] for u in got):
            fail("the updates from the Signal K server lack their engine or source: %s" % got)
        print("Signal K beside NMEA 0183: " +
              [line for line in err.splitlines() if "chose" in line][0])

        # 4. No daemon.
        daemons.stop(daemons.avahi)
        started = time.monotonic()
        status, out, err = auto(args.cli)
        took = time.monotonic() - started
        if status != 3 or out or "the avahi-daemon is not running" not in err or \
                len(err.splitlines()) != 1:
            fail("auto without an avahi-daemon: exit %d, %r %r" % (status, out, err))
        print("without an avahi-daemon: exit 3 after %.1f s: %s" % (took, err.strip()))
    finally:
        for pid in servers:
            sk.stop_server(pid)
        if daemons:
            daemons.close()
        if not os.environ.get("KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
