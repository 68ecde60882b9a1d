// On Windows a port number is the system's own COMn: there are no links to keep. What the
// port menu tells is whether COMn is present, read from the registry's list of serial
// devices that Windows keeps.
#include "PortLinks.h"

#include <QSettings>

namespace {

// COMn -> the driver's device name (\Device\Serial0, \Device\VCP0, …).
QMap<QString, QString> PresentComPorts()
{
    QMap<QString, QString> ports;
    QSettings devices(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"), QSettings::NativeFormat);
    for (const QString& key : devices.childKeys()) {
        const QString port = devices.value(key).toString().trimmed().toUpper();
        if (port.startsWith(QLatin1String("COM")))
            ports.insert(port, QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }
    return ports;
}

}  // namespace

PortLink ReadPortLink(const QString&, int number)
{
    const QString name = QStringLiteral("COM%1").arg(number);
    PortLink link;
    link.number = number;
    link.target = name;
    link.state = PresentComPorts().contains(name) ? PortLinkState::Linked : PortLinkState::Missing;
    return link;
}

QList<PortLink> ReadPortLinks(const QString& folder)
{
    QList<PortLink> links;
    for (int n = 1; n <= kPortLinkCount; ++n)
        links << ReadPortLink(folder, n);
    return links;
}

QString PortLinkTip(const PortLink& link)
{
    const QString name = QStringLiteral("COM%1").arg(link.number);
    return link.state == PortLinkState::Linked ? QStringLiteral("%1: present").arg(name)
                                               : QStringLiteral("%1: not present").arg(name);
}

QString PortLinkTip(const QString& folder, int number) { return PortLinkTip(ReadPortLink(folder, number)); }

QString PortDevice::label() const
{
    return description.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, description);
}

QString StableDeviceName(const QString& systemLocation, const QString&) { return systemLocation; }

QList<PortDevice> PresentPortDevices(const QString&)
{
    QList<PortDevice> devices;
    const QMap<QString, QString> ports = PresentComPorts();
    for (auto it = ports.cbegin(); it != ports.cend(); ++it) {
        PortDevice d;
        d.path = d.systemLocation = it.key();
        d.description = it.value();
        devices << d;
    }
    return devices;
}

QStringList ApplyPortLinks(const QString&, const QList<PortLinkChange>& changes)
{
    QStringList failures;
    for (const PortLinkChange& change : changes)
        failures << QStringLiteral("COM%1: Windows names its ports itself (Device Manager)").arg(change.number);
    return failures;
}
