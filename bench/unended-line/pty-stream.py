#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a pty, links it as DIR/COM3, streams 4 KiB of 'X' every 5 ms into it.
import os, pty, sys, time, tty
master, slave = pty.openpty()
tty.setraw(slave)
link = os.path.join(sys.argv[1], "COM3")
os.symlink(os.ttyname(slave), link)
os.set_blocking(master, False)
chunk = b"X" * 4096
while True:
    try:
        os.write(master, chunk)
    except BlockingIOError:
        pass
    try:
        os.read(master, 65536)   # what the program writes
    except (BlockingIOError, OSError):
        pass
    time.sleep(0.005)
