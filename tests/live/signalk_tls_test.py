#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli live wss:// against a real Signal K server with its own
self-signed certificate (its "ssl" setting, the certificate and key in its
config folder), started as signalk_server_test.py starts it.

  1. no trust given: the system's store does not know the certificate; exit 3
  2. --ca-file with the certificate: read; with another one: exit 3
  3. --trust-on-first-use: read, the SHA-256 fingerprint kept with the token
     (openssl's own fingerprint, in the private token file), the token too;
     again: read, held to the kept fingerprint
  4. the server given a new certificate: refused with exit 6, naming both
     fingerprints; --request-access --trust-on-first-use refuses it too
"""

import argparse
import json
import os
import shutil
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import signalk_server_test as sk  # noqa: E402

WAIT = sk.WAIT
CHANGED = 6


def fail(text):
    sk.fail(text)


def certificate(folder, name):
    """A self-signed certificate for 127.0.0.1, and its SHA-256 fingerprint."""
    cert, key = os.path.join(folder, name + "-cert.pem"), os.path.join(folder, name + "-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:P-256", "-nodes", "-days", "2", "-subj",
                    "/CN=boat-" + name, "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    shown = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-fingerprint", "-sha256"],
                           check=True, capture_output=True, text=True).stdout
    return cert, key, shown.strip().split("=", 1)[1]


def serve_with(node, server, listener, folder, cert, key):
    """The server over TLS with this certificate; its log plays in a loop."""
    sk.write_config(folder, os.path.join(HERE, "data", "run-up.nmea"), loop=True)
    settings_file = os.path.join(folder, "settings.json")
    settings = json.load(open(settings_file))
    settings["ssl"] = True
    json.dump(settings, open(settings_file, "w"))
    for source, name in ((cert, "ssl-cert.pem"), (key, "ssl-key.pem")):
        target = os.path.join(folder, name)
        shutil.copy(source, target)
        os.chmod(target, 0o600)  # the server refuses keys open to others
    return sk.start_server(node, server, listener, folder)


def wait_ready(port):
    """Polls the server (its certificate unchecked) until it answers: a
    failed handshake is then the client's verdict, not a server still
    starting."""
    unchecked = ssl.create_default_context()
    unchecked.check_hostname = False
    unchecked.verify_mode = ssl.CERT_NONE
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            with urllib.request.urlopen("https://127.0.0.1:%d/signalk" % port, timeout=WAIT,
                                        context=unchecked) as reply:
                if reply.status == 200:
                    return
        except OSError:
            pass
        time.sleep(0.2)
    fail("the server did not answer over TLS within %d s" % WAIT)


def live(cli, port, *more, home):
    done = subprocess.run([cli, "live", "wss://127.0.0.1:%d" % port, "--pitch", "21", "--gear",
                           "2", "--format", "json", *more],
                          capture_output=True, text=True, timeout=WAIT * 2,
                          env=dict(os.environ, LC_ALL="C", XDG_CONFIG_HOME=home,
                                   SSL_CERT_FILE="/nonexistent", SSL_CERT_DIR="/nonexistent"))
    return done.returncode, done.stdout, done.stderr


def read(status, out, err, what, count=5):
    lines = out.splitlines()
    if status != 0 or len([line for line in lines if not line.startswith('{"run"')]) != count:
        fail("%s: exit %d, %d lines:\n%s" % (what, status, len(lines), err))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    if not shutil.which("openssl"):
        sk.skip("openssl is missing: no certificate to serve")
    node, server = sk.install_server(args.build)
    work = tempfile.mkdtemp(prefix="velkaro-tls-")
    servers = []
    try:
        first_cert, first_key, first = certificate(work, "first")
        other_cert, other_key, other = certificate(work, "other")
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        port = listener.getsockname()[1]
        folder = os.path.join(work, "config")
        servers.append(serve_with(node, server, listener, folder, first_cert, first_key))
        wait_ready(port)
        home = os.path.join(work, "home")

        # 1. Nothing to trust it by.
        status, out, err = live(args.cli, port, "--count", "5", "--connect-timeout", "10",
                                home=home)
        if status != 3 or out or "certificate verify failed" not in err:
            fail("no trust given: exit %d, %r %r" % (status, out, err))

        # 2. --ca-file: the server's own certificate, then another.
        status, out, err = live(args.cli, port, "--count", "5", "--ca-file", first_cert,
                                "--connect-timeout", str(WAIT), home=home)
        read(status, out, err, "--ca-file with the server's certificate")
        status, out, err = live(args.cli, port, "--count", "5", "--ca-file", other_cert,
                                "--connect-timeout", "10", home=home)
        if status != 3 or out or "certificate verify failed" not in err:
            fail("--ca-file with another certificate: exit %d, %r %r" % (status, out, err))
        print("--ca-file: the server's certificate taken, another one refused")

        # 3. Trust on first use, beside a token kept before.
        kept = os.path.join(home, "velkaro", "signalk-access.json")
        os.makedirs(os.path.dirname(kept), mode=0o700)
        with open(kept, "w") as f:
            json.dump({"servers": {"127.0.0.1:%d" % port: {"clientId": "id-1",
                                                           "token": "token-1"}}}, f)
        os.chmod(kept, 0o600)
        status, out, err = live(args.cli, port, "--count", "5", "--trust-on-first-use",
                                "--connect-timeout", str(WAIT), home=home)
        read(status, out, err, "--trust-on-first-use, the first time")
        if "on first use (SHA-256 %s)" % first not in err:
            fail("the first use does not name the fingerprint %s:\n%s" % (first, err))
        entry = json.load(open(kept))["servers"]["127.0.0.1:%d" % port]
        if entry != {"clientId": "id-1", "token": "token-1", "certificate": first}:
            fail("the token file holds %s" % entry)
        if stat.S_IMODE(os.stat(kept).st_mode) != 0o600:
            fail("the token file is no longer private")
        status, out, err = live(args.cli, port, "--count", "5", "--trust-on-first-use",
                                "--connect-timeout", str(WAIT), home=home)
        read(status, out, err, "--trust-on-first-use, again")
        if "first use" in err:
            fail("the kept fingerprint was taken again:\n" + err)
        print("--trust-on-first-use: kept %s with the token, held to it" % first)

        # 4. Another certificate on the same server.
        sk.stop_server(servers.pop())
        servers.append(serve_with(node, server, listener, folder, other_cert, other_key))
        wait_ready(port)
        status, out, err = live(args.cli, port, "--count", "5", "--trust-on-first-use",
                                home=home)
        if status != CHANGED or out or \
                "certificate has changed (SHA-256 %s, kept %s)" % (other, first) not in err:
            fail("a changed certificate: exit %d, %r %r" % (status, out, err))
        done = subprocess.run([args.cli, "live", "--request-access", "wss://127.0.0.1:%d" % port,
                               "--trust-on-first-use"], capture_output=True, text=True,
                              timeout=WAIT, env=dict(os.environ, LC_ALL="C",
                                                     XDG_CONFIG_HOME=home))
        if done.returncode != CHANGED or "certificate has changed" not in done.stderr:
            fail("--request-access to a changed certificate: exit %d, %r" %
                 (done.returncode, done.stderr))
        if json.load(open(kept))["servers"]["127.0.0.1:%d" % port]["certificate"] != first:
            fail("the refused certificate replaced the kept one")
        print("a changed certificate: exit 6: " +
              [line for line in err.splitlines() if "changed" in line][0])
    finally:
        for pid in servers:
            sk.stop_server(pid)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
