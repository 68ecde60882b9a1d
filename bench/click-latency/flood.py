#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A network client flooding the program with sets, for bench/click-latency/run.sh.

    bench/click-latency/flood.py PORT [LINE] [OUTSTANDING]

Sends LINE ("L AF 0.5") on one connection to 127.0.0.1:PORT, keeping OUTSTANDING (4)
requests unanswered at all times, so that the program always has a set waiting; reads
the answers (RPRT 0, or RPRT -5 when its wait list is full). Connects within 30 s (the
server starts with the window). Runs until SIGTERM, then prints one line:
    flood: <seconds> s, sent <n>, RPRT 0 <n>, RPRT -5 <n>, other <n>, longest answer <ms> ms
"""
import signal
import socket
import sys
import time

port = int(sys.argv[1])
line = (sys.argv[2] if len(sys.argv) > 2 else "L AF 0.5").encode() + b"\n"
outstanding = int(sys.argv[3]) if len(sys.argv) > 3 else 4

stopped = False


def stop(*_):
    global stopped
    stopped = True


signal.signal(signal.SIGTERM, stop)

deadline = time.monotonic() + 30
while True:
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=1)
        break
    except OSError:
        if time.monotonic() > deadline:
            print("flood: no server on port %d" % port, flush=True)
            sys.exit(1)
        time.sleep(0.2)
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
s.settimeout(0.5)

start = time.monotonic()
sent = ok = busy = other = 0
longest = 0.0
waiting = []  # send times of the requests not yet answered
pending = b""
while not stopped:
    while len(waiting) < outstanding:
        s.sendall(line)
        waiting.append(time.monotonic())
        sent += 1
    try:
        data = s.recv(4096)
    except socket.timeout:
        continue
    except InterruptedError:
        continue
    if not data:
        break
    pending += data
    while b"\n" in pending:
        answer, pending = pending.split(b"\n", 1)
        longest = max(longest, time.monotonic() - waiting.pop(0))
        if answer == b"RPRT 0":
            ok += 1
        elif answer == b"RPRT -5":
            busy += 1
        else:
            other += 1

print(
    "flood: %.1f s, sent %d, RPRT 0 %d, RPRT -5 %d, other %d, longest answer %.0f ms"
    % (time.monotonic() - start, sent, ok, busy, other, longest * 1000),
    flush=True,
)
