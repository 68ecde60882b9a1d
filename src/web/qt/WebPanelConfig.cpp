// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelConfig.h"

#include <QFile>
#include <QHostAddress>
#include <QSettings>

namespace {
// A value with a comma reads as a list: that is no address, port or hash of ours.
QString TextOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QStringList ? QString() : value.toString().trimmed();
}
}  // namespace

WebPanelConfig WebPanelConfig::read(const QString& file)
{
    WebPanelConfig c;
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("web"));
    const QString enabled = TextOf(s.value(QStringLiteral("enabled"))).toLower();
    c.enabled = enabled == QLatin1String("true") || enabled == QLatin1String("1");
    const QString address = TextOf(s.value(QStringLiteral("address")));
    if (!QHostAddress(address).isNull())
        c.address = address;
    bool ok = false;
    const uint port = TextOf(s.value(QStringLiteral("port"))).toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        c.port = static_cast<quint16>(port);
    const QVariant password = s.value(QStringLiteral("password"));
    c.passwordHash = TextOf(password);
    // Something stands there that is no text of ours: it still asks for a login.
    if (password.typeId() == QMetaType::QStringList)
        c.passwordHash = QStringLiteral("unreadable");
    return c;
}

QString WebPanelConfig::write(const QString& file) const
{
    {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("web"));
        s.setValue(QStringLiteral("enabled"), enabled);
        s.setValue(QStringLiteral("address"), address);
        s.setValue(QStringLiteral("port"), port);
        s.setValue(QStringLiteral("password"), passwordHash);
        s.endGroup();
        s.sync();
        if (s.status() != QSettings::NoError)
            return QStringLiteral("cannot write %1").arg(file);
    }
    // The hash is no password, but nobody else needs it to try theirs against.
    if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("cannot keep %1 to its owner").arg(file);
    return {};
}

bool IsLoopbackAddress(const QString& address) { return QHostAddress(address).isLoopback(); }
