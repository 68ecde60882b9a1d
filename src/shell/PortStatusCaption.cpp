#include "PortStatusCaption.h"

#include "LinkDriver.h"

#include <QWidget>

namespace {

QString Titled(const QString& caption, const QString& state)
{
    return state.isEmpty() ? caption : QStringLiteral("%1 — %2").arg(caption, state);
}

}  // namespace

PortStatusCaption::PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption,
                                     const QString& portMenu)
    : QObject(window), window_(window), driver_(driver), caption_(caption), portMenu_(portMenu)
{
    window_->setWindowTitle(caption_);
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
}

void PortStatusCaption::show()
{
    // A silence outlasts the wait of a network port that was dropped for it: the receiver
    // is what the user waits for.
    QString state;
    if (noPort_)
        state = noPortText(portMenu_);
    else if (driver_.receiverSilent())
        state = silentText(driver_.port().commPort());
    else if (waitingFor_ > 0)
        state = waitingText(waitingFor_);
    window_->setWindowTitle(Titled(caption_, state));
    if (state != state_) {
        state_ = state;
        emit stateChanged(state_);
    }
}

QString PortStatusCaption::noPortText(const QString& portMenu)
{
    return QStringLiteral("no port chosen: pick one in Settings → %1").arg(portMenu);
}

QString PortStatusCaption::waitingText(int port)
{
    return QStringLiteral("waiting for the receiver on COM%1…").arg(port);
}

QString PortStatusCaption::silentText(int port)
{
    return QStringLiteral("the receiver on COM%1 does not answer").arg(port);
}

QString PortStatusCaption::noPortTitle(const QString& caption, const QString& portMenu)
{
    return Titled(caption, noPortText(portMenu));
}

QString PortStatusCaption::waitingTitle(const QString& caption, int port) { return Titled(caption, waitingText(port)); }

QString PortStatusCaption::silentTitle(const QString& caption, int port) { return Titled(caption, silentText(port)); }
