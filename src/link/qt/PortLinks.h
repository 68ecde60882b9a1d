// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The COMn links of the settings folder: which device each port number opens
// (PortLinksPosix.cpp). On Windows a number is the system's own COMn, with no links
// (PortLinksWin.cpp).
//
// Only symbolic links are ever written or removed. A regular file or folder named COMn was
// put there by someone on purpose: it is reported and left alone.
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int kPortLinkCount = 16;

enum class PortLinkState {
    Default,   // no COMn: the port opens /dev/ttyUSB<n-1>
    Linked,    // COMn links to a path that exists
    Missing,   // COMn links to a path that is gone (the cable is out)
    NotALink,  // COMn is a file, folder or other non-link: not ours to change
};

struct PortLink {
    int number = 0;
    PortLinkState state = PortLinkState::Default;
    // Linked, Missing: the link's text. Default: /dev/ttyUSB<n-1>. NotALink: the COMn path.
    QString target;
    // COMn's entry in [ports] of vqr30-panel.conf, "rfc2217://shack-pi:2217"; when there
    // is one, the port leads there and the link is not used.
    QString network;
};

PortLink ReadPortLink(const QString& folder, int number);
// COM1 .. COM16
QList<PortLink> ReadPortLinks(const QString& folder);

// "COM3 → /dev/serial/by-id/usb-FTDI_…", "COM3 → /dev/ttyUSB2 (default)",
// "COM3: device missing (/dev/serial/by-id/…)", "COM5 → …/COM5 (not a link)",
// "COM6 → rfc2217://shack-pi:2217 (network)".
QString PortLinkTip(const PortLink& link);
QString PortLinkTip(const QString& folder, int number);
