#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), caption_(caption), portMenu_(portMenu)
{
    window_->setWindowTitle(caption_);
    connect(&driver, &LinkDriver::portOpened, this, [this] { show(QString()); });
    connect(&driver, &LinkDriver::portChoiceChanged, this, [this](int n) {
        if (n < 1)
            show(noPortState(portMenu_));
    });
    connect(&driver, &LinkDriver::waitingForPort, this, [this](int n) {
        if (n > 0)
            show(waitingState(n));
    });
}

void PortStatusCaption::show(const QString& state)
{
    window_->setWindowTitle(titleFor(caption_, state));
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state_);
}

QString PortStatusCaption::noPortState(const QString& portMenu)
{
    return QStringLiteral("no port chosen: pick one in Settings → %1").arg(portMenu);
}

QString PortStatusCaption::waitingState(int port)
{
    return QStringLiteral("waiting for the receiver on COM%1…").arg(port);
}

QString PortStatusCaption::titleFor(const QString& caption, const QString& state)
{
    return state.isEmpty() ? caption : QStringLiteral("%1 — %2").arg(caption, state);
}
