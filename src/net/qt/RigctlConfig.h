// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The [rigctl] group of vqr30-panel.conf: whether the network server runs and where.
#include "RigctlLimits.h"

#include <QString>

struct RigctlConfig {
    static constexpr quint16 DefaultPort = 4532;

    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = DefaultPort;
    int maxClients = rigctl::DefaultMaxClients;

    // Missing or unreadable entries keep their defaults.
    static RigctlConfig read(const QString& file);
    // Empty when written, else why not.
    QString write(const QString& file) const;
};

// vqr30-panel.conf in the settings folder.
QString RigctlConfigPath(const QString& settingsFolder);
