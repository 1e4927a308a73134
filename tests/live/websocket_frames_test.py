#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""velkaro-cli live against a small WebSocket server in this test that sends,
between good deltas, a 17 MB message (over any library's usual 16 MB limit),
a text message that is not UTF-8 and a frame with reserved bits set. Each is
counted in the summary's "dropped:" line; the connection stays up (one
"connected to" line, no "connection lost") and the deltas after them are
read."""

import argparse
import base64
import hashlib
import json
import socket
import subprocess
import sys
import threading
import time

WAIT = 120  # seconds for anything this test waits for, before it fails


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def frame(payload, opcode=1, reserved=0):
    size = len(payload)
    if size < 126:
        head = bytes([0x80 | reserved | opcode, size])
    elif size <= 0xFFFF:
        head = bytes([0x80 | reserved | opcode, 126]) + size.to_bytes(2, "big")
    else:
        head = bytes([0x80 | reserved | opcode, 127]) + size.to_bytes(8, "big")
    return head + payload


def delta(path, value, source):
    stamp = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime()) + ".%03dZ" % (
        int(time.time() * 1000) % 1000)
    return json.dumps({"context": "vessels.self", "updates": [{
        "$source": source, "timestamp": stamp,
        "values": [{"path": path, "value": value}]}]}).encode()


def good(sock):
    sock.sendall(frame(delta("navigation.speedOverGround", 10.0, "gps")) +
                 frame(delta("propulsion.port.revolutions", 75.0, "engine")))


def serve(listener, sent_bad):
    sock, _ = listener.accept()
    request = b""
    while b"\r\n\r\n" not in request:
        request += sock.recv(4096)
    key = [line.split(b":", 1)[1].strip() for line in request.split(b"\r\n")
           if line.lower().startswith(b"sec-websocket-key:")][0]
    accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11")
                              .digest())
    sock.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                 b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
    threading.Thread(target=lambda: [sock.recv(65536) for _ in iter(int, 1)], daemon=True).start()
    for _ in range(3):
        good(sock)
        time.sleep(0.1)
    sock.sendall(frame(b'{"updates":[' + b" " * (17 * 1024 * 1024) + b"]}"))
    sock.sendall(frame(b'{"updates":"\xff\xfe"}'))
    sock.sendall(frame(b"{}", reserved=0x40))
    sent_bad.set()
    while True:
        try:
            good(sock)
        except OSError:
            return
        time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    sent_bad = threading.Event()
    threading.Thread(target=serve, args=(listener, sent_bad), daemon=True).start()
    proc = subprocess.Popen(
        [args.cli, "live", "ws://127.0.0.1:%d" % port, "--pitch", "21", "--gear", "2",
         "--format", "json", "--count", "30", "--connect-timeout", str(WAIT)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = proc.communicate(timeout=WAIT * 2)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("velkaro-cli live did not end after 30 updates")
    updates = [json.loads(line) for line in out.splitlines() if line.startswith('{"time"')]
    # The updates before the bad frames are at most 6: most come after them.
    if proc.returncode != 0 or len(updates) < 30 or not sent_bad.is_set():
        fail("exit %d, %d updates:\n%s" % (proc.returncode, len(updates), err))
    if err.count("connected to") != 1 or "connection lost" in err:
        fail("the connection did not stay up:\n" + err)
    dropped = [line for line in err.splitlines() if line.startswith("dropped:")]
    if dropped != ["dropped: line too long 1, invalid UTF-8 1, bad WebSocket frame 1"]:
        fail("counted: %s\n%s" % (dropped, err))
    print("%d updates over one connection; %s" % (len(updates), dropped[0]))


if __name__ == "__main__":
    main()
