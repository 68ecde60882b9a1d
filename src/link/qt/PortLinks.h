// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The COMn links of the settings folder: which device each port number opens, the serial
// devices present, and a safe way to point the links at them.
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

struct PortDevice {
    QString path;            // what a link should name: the stable by-id name where there is one
    QString systemLocation;  // /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;

    // The path, then what is known of the device.
    QString label() const;
};

inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";

// The serial devices present (QSerialPortInfo).
QList<PortDevice> PresentPortDevices(const QString& byIdFolder = QString::fromLatin1(kSerialByIdFolder));

// The entry of byIdFolder that leads to systemLocation, or systemLocation itself.
QString StableDeviceName(const QString& systemLocation, const QString& byIdFolder);

struct PortLinkChange {
    int number = 0;
    // Absolute device path; empty removes the link; a network address ("tcp://…") is
    // written into [ports] and leaves the link as it is.
    QString target;
};

// Writes or removes the links (a device or none also removes COMn's [ports] entry); the folder is made when a link
// needs it. A replaced link is swapped in by a rename, so COMn never goes missing on the way. Returns one line per
// change that failed; the others are done.
QStringList ApplyPortLinks(const QString& folder, const QList<PortLinkChange>& changes);
