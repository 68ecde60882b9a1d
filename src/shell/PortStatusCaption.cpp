// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), caption_(caption), portMenu_(portMenu)
{
    show();
    connect(&driver, &LinkDriver::portOpened, this, [this] { setState(QString()); });
    connect(&driver, &LinkDriver::portChoiceChanged, this, [this](int n) {
        if (n < 1)
            setState(noPortState(portMenu_));
    });
    connect(&driver, &LinkDriver::waitingForPort, this, [this](int n) {
        if (n > 0)
            setState(waitingState(n));
    });
    connect(&driver, &LinkDriver::portNotice, this, [this](const QString& line) {
        notice_ = line;
        show();
    });
}

QString PortStatusCaption::noPortState(const QString& portMenu)
{
    return QStringLiteral("no port chosen: pick one in Settings → %1").arg(portMenu);
}

QString PortStatusCaption::waitingState(int port)
{
    return QStringLiteral("waiting for the receiver on COM%1…").arg(port);
}

QString PortStatusCaption::titleFor(const QString& caption, const QString& words)
{
    return words.isEmpty() ? caption : QStringLiteral("%1 — %2").arg(caption, words);
}

QString PortStatusCaption::noPortTitle(const QString& caption, const QString& portMenu)
{
    return titleFor(caption, noPortState(portMenu));
}

QString PortStatusCaption::waitingTitle(const QString& caption, int port)
{
    return titleFor(caption, waitingState(port));
}

QString PortStatusCaption::noticeTitle(const QString& caption, const QString& notice)
{
    return titleFor(caption, notice);
}

void PortStatusCaption::setState(const QString& state)
{
    state_ = state;
    show();
}

void PortStatusCaption::show()
{
    // The port's notice says more than the state it comes in (it names the port too).
    const QString words = notice_.isEmpty() ? state_ : notice_;
    window_->setWindowTitle(titleFor(caption_, words));
    if (words == shown_)
        return;
    shown_ = words;
    emit stateChanged(shown_);
}
