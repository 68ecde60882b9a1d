// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved port choice (ComPort) as the link reads it. The program saves a port number or
// none; a value edited by hand is read by the number its text begins with, which for a
// fraction such as "0.7" names port 1 to open at load while leaving no port chosen.
struct PortChoice {
    int port = 0;         // the port a window opens at load: the number rounded, halves to even
    bool chosen = false;  // the number is 1 or more: the window's ticks run

    // Port n as the program saves it; below 1: none.
    static PortChoice Port(int n) { return n >= 1 ? PortChoice{n, true} : PortChoice{}; }
    static PortChoice None() { return {}; }
    bool operator==(const PortChoice&) const = default;
};
