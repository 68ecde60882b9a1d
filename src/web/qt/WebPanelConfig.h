// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The [web] group of vqr30-panel.conf: whether the web panel is served, where, and the
// hash of its password (never the password itself).
#include <QString>

struct WebPanelConfig {
    static constexpr quint16 DefaultPort = 8080;

    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = DefaultPort;
    // A PasswordHash text; empty for none. Any other text still asks for a login, which
    // nothing then passes: a damaged entry locks the panel rather than opening it.
    QString passwordHash;

    bool hasPassword() const { return !passwordHash.isEmpty(); }

    // Missing or unreadable entries keep their defaults.
    static WebPanelConfig read(const QString& file);
    // Writes the [web] group and leaves the file readable by its owner only. Empty when
    // written, else why not.
    QString write(const QString& file) const;
};

// Whether the address is this machine's own loopback, which nobody else reaches.
bool IsLoopbackAddress(const QString& address);
