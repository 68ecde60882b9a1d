// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlConfig.h"

#include <QDir>
#include <QSettings>

// Loads and saves the [rigctl] group of an INI file. Reading starts from a default-built record
// and replaces a field only when its entry passes the checks; writing stores all four fields and
// reports failure as text.
RigctlConfig RigctlConfig::read(const QString& file)
{
    RigctlConfig c;
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("rigctl"));
    const QString enabled = s.value(QStringLiteral("enabled")).toString().trimmed().toLower();
    // Compared after trimming and lower-casing, so " TRUE " and "1" switch the server on; a
    // missing entry or any other word, such as "yes", leaves it off.
    c.enabled = enabled == QLatin1String("true") || enabled == QLatin1String("1");
    const QString address = s.value(QStringLiteral("address")).toString().trimmed();
    if (!address.isEmpty())
        c.address = address;
    bool ok = false;
    const uint port = s.value(QStringLiteral("port")).toString().trimmed().toUInt(&ok);
    // Checked before the cast: 65537 would otherwise wrap to port 1. Here it keeps 4532, as 0
    // does.
    if (ok && port >= 1 && port <= 65535)
        c.port = static_cast<quint16>(port);
    const int maxClients = s.value(QStringLiteral("max_clients")).toString().trimmed().toInt(&ok);
    if (ok && maxClients >= 1 && maxClients <= rigctl::LargestMaxClients)
        c.maxClients = maxClients;
    return c;
}

QString RigctlConfig::write(const QString& file) const
{
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("rigctl"));
    s.setValue(QStringLiteral("enabled"), enabled);
    s.setValue(QStringLiteral("address"), address);
    s.setValue(QStringLiteral("port"), port);
    s.setValue(QStringLiteral("max_clients"), maxClients);
    s.endGroup();
    // Forces the write now, so that status() below can tell whether it worked.
    s.sync();
    if (s.status() != QSettings::NoError)
        return QStringLiteral("cannot write %1").arg(file);
    return {};
}

QString RigctlConfigPath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("vqr30-panel.conf"));
}
