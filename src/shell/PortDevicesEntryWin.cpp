// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortDevicesEntry.h"

#include <QAction>

void OfferPortDevices(QAction* entry, QObject*, QWidget*, const QString&, std::function<void()>)
{
    // Windows gives each device its COM number itself (Device Manager): nothing to point.
    entry->setVisible(false);
}
