// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortDevicesEntry.h"

#include "PortDevices.h"

#include <QAction>

#include <utility>

// Each trigger runs the dialog modally on a newly fetched device list, then calls done whether the
// user accepted or cancelled.
void OfferPortDevices(QAction* entry, QObject* context, QWidget* window, const QString& folder,
                      std::function<void()> done)
{
    QObject::connect(entry, &QAction::triggered, context, [window, folder, done = std::move(done)] {
        PortDevices dialog(folder, PresentPortDevices(), window);
        dialog.exec();
        done();
    });
}
