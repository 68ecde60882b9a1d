// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial devices present, and a safe way to point the COMn links at them: what the
// Port devices dialog offers where there are links to point (not on Windows, which names
// its ports itself).
#include "PortLinks.h"

#include <QList>
#include <QString>
#include <QStringList>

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
