// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows a port number is the system's own COMn: there are no links to keep. What the
// port menu tells is whether COMn is present, read from the registry's list of serial
// devices that Windows keeps, or where it leads when [ports] gives it a network address.
#include "PortLinks.h"

#include "NetworkPortConfig.h"
#include "Win32SerialPort.h"

#include <algorithm>

namespace {

bool Present(const std::vector<ComPortEntry>& ports, int number)
{
    return std::any_of(ports.begin(), ports.end(), [number](const ComPortEntry& p) { return p.number == number; });
}

PortLink LinkOf(const QString& folder, const std::vector<ComPortEntry>& ports, int number)
{
    PortLink link;
    link.number = number;
    link.target = QStringLiteral("COM%1").arg(number);
    link.state = Present(ports, number) ? PortLinkState::Linked : PortLinkState::Missing;
    link.network = ReadNetworkPort(folder, number).text;
    return link;
}

}  // namespace

PortLink ReadPortLink(const QString& folder, int number) { return LinkOf(folder, ListComPorts(), number); }

QList<PortLink> ReadPortLinks(const QString& folder)
{
    const std::vector<ComPortEntry> ports = ListComPorts();  // one registry read for all
    QList<PortLink> links;
    for (int n = 1; n <= kPortLinkCount; ++n)
        links << LinkOf(folder, ports, n);
    return links;
}

QString PortLinkTip(const PortLink& link)
{
    const QString name = QStringLiteral("COM%1").arg(link.number);
    if (!link.network.isEmpty())
        return NetworkPortTip(link.number, link.network);
    return link.state == PortLinkState::Linked ? QStringLiteral("%1: present").arg(name)
                                               : QStringLiteral("%1: not present").arg(name);
}

QString PortLinkTip(const QString& folder, int number) { return PortLinkTip(ReadPortLink(folder, number)); }
