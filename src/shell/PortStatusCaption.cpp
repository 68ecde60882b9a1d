// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), caption_(caption), portMenu_(portMenu), state_(caption)
{
    show();
    connect(&driver, &LinkDriver::portOpened, this, [this] { setState(caption_); });
    connect(&driver, &LinkDriver::portChoiceChanged, this, [this](int n) {
        if (n < 1)
            setState(noPortTitle(caption_, portMenu_));
    });
    connect(&driver, &LinkDriver::waitingForPort, this, [this](int n) {
        if (n > 0)
            setState(waitingTitle(caption_, n));
    });
    connect(&driver, &LinkDriver::portNotice, this, [this](const QString& line) {
        notice_ = line;
        show();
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

QString PortStatusCaption::noticeTitle(const QString& caption, const QString& notice)
{
    return QStringLiteral("%1 — %2").arg(caption, notice);
}

void PortStatusCaption::setState(const QString& title)
{
    state_ = title;
    show();
}

void PortStatusCaption::show()
{
    // The port's notice says more than the state it comes in (it names the port too).
    window_->setWindowTitle(notice_.isEmpty() ? state_ : noticeTitle(caption_, notice_));
}
