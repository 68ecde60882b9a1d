// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkPortConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Keeps the network address of a COM port as text in an INI file in the settings folder, and words
// the messages about it. Reading and writing build the same file path and key, so an entry written
// for a port is found again under its number. Text that does not parse is still returned, without
// an address, so that the caller can quote it.
QString Key(int number) { return QStringLiteral("ports/COM%1").arg(number); }

}  // namespace

QString PanelConfigFile(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("vqr30-panel.conf"));
}

NetworkPortEntry ReadNetworkPort(const QString& settingsFolder, int number)
{
    NetworkPortEntry entry;
    const QString file = PanelConfigFile(settingsFolder);
    if (!QFileInfo::exists(file))
        return entry;
    const QSettings s(file, QSettings::IniFormat);
    entry.text = s.value(Key(number)).toString().trimmed();
    if (entry.present())
        entry.address = ParseNetworkPortAddress(entry.text.toStdString());
    return entry;
}

QString WriteNetworkPort(const QString& settingsFolder, int number, const QString& text)
{
    const QString file = PanelConfigFile(settingsFolder);
    // Removing an entry from a file that does not exist is already done, and creates neither
    // folder nor file.
    if (text.isEmpty() && !QFileInfo::exists(file))
        return {};
    if (!QDir().mkpath(settingsFolder))
        return QStringLiteral("COM%1: cannot make the folder %2").arg(number).arg(settingsFolder);
    QSettings s(file, QSettings::IniFormat);
    if (text.isEmpty())
        s.remove(Key(number));
    else
        s.setValue(Key(number), text);
    // Writes the change out now, so that status() can report a failure to the caller.
    s.sync();
    if (s.status() != QSettings::NoError)
        return QStringLiteral("COM%1: cannot write %2").arg(number).arg(file);
    return {};
}

bool IsNetworkPortText(const QString& text) { return text.contains(QLatin1String("://")); }

QString BadNetworkEntryLine(int number, const QString& settingsFolder, const QString& text)
{
    return QStringLiteral("COM%1 (%2): \"%3\" in [ports] is no address; write rfc2217://host:port or tcp://host:port.")
        .arg(number)
        .arg(QDir::toNativeSeparators(PanelConfigFile(settingsFolder)), text);
}

QString NetworkPortTip(int number, const QString& text)
{
    const QString name = QStringLiteral("COM%1").arg(number);
    if (!ParseNetworkPortAddress(text.toStdString()))
        return QStringLiteral("%1: \"%2\" in [ports] is no network address").arg(name, text);
    return QStringLiteral("%1 → %2 (network)").arg(name, text);
}
