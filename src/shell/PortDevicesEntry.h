// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Port devices…" of the Settings menu. Where there are COMn links to point it opens the
// dialog that points them, then calls done (PortDevicesEntryPosix.cpp); Windows names its
// ports itself, and the entry is hidden there (PortDevicesEntryWin.cpp).
#include <QString>

#include <functional>

class QAction;
class QObject;
class QWidget;

// context: whose end ends the entry's connection; window: the dialog's parent; folder: the
// settings folder, which holds the links.
void OfferPortDevices(QAction* entry, QObject* context, QWidget* window, const QString& folder,
                      std::function<void()> done);
