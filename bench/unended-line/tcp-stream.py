#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Streams 4 KiB of 'X' every 5 ms to each client, as fast as the client takes it.
import socket, sys, threading, time
srv = socket.socket(); srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", int(sys.argv[1]))); srv.listen(8)
def feed(c):
    chunk = b"X" * 4096
    try:
        while True:
            c.sendall(chunk); time.sleep(0.005)
    except OSError:
        pass
while True:
    c, _ = srv.accept()
    threading.Thread(target=feed, args=(c,), daemon=True).start()
