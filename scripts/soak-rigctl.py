#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A loopback network client for the soak, speaking the rigctld protocol to vqr30-panel.

    scripts/soak-rigctl.py PORT [SEED] [REQUESTS_PER_SECOND]

Runs until killed. Mixes gets and sets on one long-lived connection (extended answers,
ended by RPRT), short connections that ask one thing and half-close, and junk: unknown
commands, bad numbers, random bytes, over-long lines, connections dropped mid-line.
Prints one line of counts every 15 s and on SIGTERM. A refused or broken connection is
counted and retried a second later: the program may be between windows or ports.
"""
import random
import signal
import socket
import sys
import time

HOST = "127.0.0.1"
TIMEOUT = 5.0

GETS = ["f", "m", "v", "t", "l AF", "l SQL", "\\chk_vfo", "\\get_powerstat", "\\dump_state", "s"]
SETS = [
    lambda r: "F %d" % r.choice([r.randrange(118000000, 174000000, 12500), r.randrange(420000000, 450000000, 12500)]),
    lambda r: "M %s 0" % r.choice(["FM", "AM", "FM", "WFM", "USB", "LSB", "CW"]),
    lambda r: "L AF %.2f" % r.random(),
    lambda r: "L SQL %.2f" % r.random(),
    lambda r: "V %s" % r.choice(["Main", "Sub", "VFOA", "VFOB"]),
]
JUNK = [
    lambda r: "zz top",
    lambda r: "F banana",
    lambda r: "L NOSUCH 1",
    lambda r: "M FM",
    lambda r: "\\no_such_command",
    lambda r: "F " + "9" * 40,
    lambda r: "x" * r.choice([1100, 5000, 70000]),
    lambda r: "".join(chr(r.randrange(1, 256)) for _ in range(r.randrange(1, 300))).replace("\n", ""),
]


class Counts:
    def __init__(self):
        self.c = {}

    def add(self, key, n=1):
        self.c[key] = self.c.get(key, 0) + n

    def line(self):
        return " ".join("%s=%d" % kv for kv in sorted(self.c.items()))


counts = Counts()


def connect():
    s = socket.create_connection((HOST, PORT), timeout=TIMEOUT)
    s.settimeout(TIMEOUT)
    return s


def read_until_rprt(sock, buf):
    """Reads until a line starting with RPRT; returns (that line, the rest)."""
    while True:
        nl = buf.find(b"\n")
        while nl >= 0:
            line, buf = buf[:nl], buf[nl + 1:]
            if line.startswith(b"RPRT"):
                return line.decode("latin-1").strip(), buf
            nl = buf.find(b"\n")
        data = sock.recv(65536)
        if not data:
            raise ConnectionError("closed")
        buf += data


def ask(sock, buf, line):
    """One extended request on the long-lived connection; counts its RPRT code."""
    sock.sendall(("+" + line + "\n").encode("latin-1"))
    rprt, buf = read_until_rprt(sock, buf)
    counts.add(rprt.replace(" ", ""))
    return buf


def short_connection(r):
    """Connects, asks one plain thing, half-closes, reads to the end (or drops early)."""
    with connect() as s:
        s.sendall((r.choice(GETS + ["F 145500000", "M FM 0"]) + "\n").encode())
        if r.random() < 0.2:
            counts.add("short_dropped")
            return
        s.shutdown(socket.SHUT_WR)
        got = b""
        try:
            while True:
                data = s.recv(65536)
                if not data:
                    break
                got += data
        except socket.timeout:
            counts.add("short_timeout")
        counts.add("short_answered" if got else "short_silent")


def junk_connection(r):
    """Its own connection, so the long-lived one keeps its framing: junk, then one get."""
    with connect() as s:
        line = r.choice(JUNK)(r)
        if r.random() < 0.2:
            s.sendall(line[: len(line) // 2 + 1].encode("latin-1"))
            counts.add("junk_cut")
            return
        s.sendall((line + "\n").encode("latin-1"))
        try:
            ask(s, b"", "f")
            counts.add("junk_then_answered")
        except (OSError, ConnectionError):
            counts.add("junk_closed")


def main():
    global PORT
    PORT = int(sys.argv[1])
    r = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else None)
    rate = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0

    def report(*_):
        print("rigctl-client %s" % counts.line(), flush=True)

    def stop(*_):
        report()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    last_report = time.monotonic()
    sock, buf = None, b""
    while True:
        if time.monotonic() - last_report >= 15:
            report()
            last_report = time.monotonic()
        try:
            kind = r.random()
            if kind < 0.10:
                short_connection(r)
            elif kind < 0.15:
                junk_connection(r)
            else:
                if sock is None or r.random() < 0.01:
                    if sock is not None:
                        sock.close()
                    sock, buf = connect(), b""
                    counts.add("connections")
                line = r.choice(GETS) if r.random() < 0.7 else r.choice(SETS)(r)
                buf = ask(sock, buf, line)
            counts.add("requests")
        except socket.timeout:
            counts.add("timeouts")
            if sock is not None:
                sock.close()
            sock = None
        except (OSError, ConnectionError):
            counts.add("errors")
            if sock is not None:
                sock.close()
            sock = None
            time.sleep(1)
        time.sleep(r.expovariate(rate))


if __name__ == "__main__":
    main()
