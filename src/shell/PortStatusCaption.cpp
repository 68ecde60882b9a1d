// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), caption_(caption), portMenu_(portMenu)
{
    window_->setWindowTitle(caption_);
    connect(&driver, &LinkDriver::portOpened, this, [this] { window_->setWindowTitle(caption_); });
    connect(&driver, &LinkDriver::portChoiceChanged, this, [this](int n) {
        if (n < 1)
            window_->setWindowTitle(noPortTitle(caption_, portMenu_));
    });
    connect(&driver, &LinkDriver::waitingForPort, this, [this](int n) {
        if (n > 0)
            window_->setWindowTitle(waitingTitle(caption_, n));
    });
}

QString PortStatusCaption::noPortTitle(const QString& caption, const QString& portMenu)
{
    return QStringLiteral("%1 — no port chosen: pick one in Settings → %2").arg(caption, portMenu);
}

QString PortStatusCaption::waitingTitle(const QString& caption, int port)
{
    return QStringLiteral("%1 — waiting for the receiver on COM%2…").arg(caption).arg(port);
}
