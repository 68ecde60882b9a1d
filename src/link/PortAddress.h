// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which port a window opens: COMn, by its number. Where COMn leads (a device, a link to
// one, a serial server on the network) is the port's business.
struct PortAddress {
    int number = 0;  // n of COMn; below 1 names no port

    bool operator==(const PortAddress&) const = default;
};
