// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), driver_(driver), caption_(caption), portMenu_(portMenu)
{
    show();
    connect(&driver, &LinkDriver::portOpened, this, [this] {
        noPort_ = false;
        waitingFor_ = 0;
        show();
    });
    connect(&driver, &LinkDriver::portChoiceChanged, this, [this](int n) {
        if (n < 1) {
            noPort_ = true;
            show();
        }
    });
    // The end of a wait changes nothing yet: a port opens, or a failed pick follows.
    connect(&driver, &LinkDriver::waitingForPort, this, [this](int n) {
        waitingFor_ = n;
        if (n > 0) {
            noPort_ = false;
            show();
        }
    });
    connect(&driver, &LinkDriver::receiverSilenceChanged, this, [this] { show(); });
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

QString PortStatusCaption::silentState(int port)
{
    return QStringLiteral("the receiver on COM%1 does not answer").arg(port);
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

QString PortStatusCaption::silentTitle(const QString& caption, int port)
{
    return titleFor(caption, silentState(port));
}

QString PortStatusCaption::noticeTitle(const QString& caption, const QString& notice)
{
    return titleFor(caption, notice);
}

void PortStatusCaption::show()
{
    // A silence outlasts the wait of a network port that was dropped for it: the receiver
    // is what the user waits for. The port's notice says more than the state it comes in
    // (it names the port too).
    QString words;
    if (!notice_.isEmpty())
        words = notice_;
    else if (noPort_)
        words = noPortState(portMenu_);
    else if (driver_.receiverSilent())
        words = silentState(driver_.port().address().number);
    else if (waitingFor_ > 0)
        words = waitingState(waitingFor_);
    window_->setWindowTitle(titleFor(caption_, words));
    if (words == shown_)
        return;
    shown_ = words;
    emit stateChanged(shown_);
}
