#include "LinkDriver.h"

#include "AppSettings.h"
#include "PortFailure.h"
#include "SerialPort.h"
#include "SettingsFolderQt.h"
#include "SteadyClock.h"
#include "TextValue.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

namespace {
void ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
}  // namespace

LinkServices LinkServices::defaults(const QString& programFolder, LinkServices given)
{
    if (!given.makePort)
        given.makePort = [programFolder] { return std::make_unique<SerialPort>(programFolder); };
    if (!given.notifyWithLine) {
        if (given.notify)
            given.notifyWithLine = [notify = given.notify](const QString& text, const QString&) { notify(text); };
        else
            given.notifyWithLine = ShowPortFailure;
    }
    if (!given.notify)
        given.notify = ShowMessage;
    if (!given.clock)
        given.clock = std::make_shared<SteadyClock>();
    return given;
}

LinkServices LinkServices::defaults(const QString& programFolder) { return defaults(programFolder, LinkServices{}); }

LinkDriver::LinkDriver(WindowKind kind, LinkServices services, QObject* parent)
    : QObject(parent), kind_(kind), services_(LinkServices::defaults(SettingsFolder(), std::move(services)))
{
    port_ = services_.makePort();
    engine_ = std::make_unique<LinkEngine>(kind_, *port_, *services_.clock);
    engine_->onNoPort = [this] { notify(QString::fromUtf8(kNoPortMessage)); };
    port_->onVanished = [this] { resetLink(); };
    // No interval and not started: nothing fires before the first successful open.
    connect(&timer1_, &QTimer::timeout, this, [this] { engine_->tick(); });
    connect(&timer2_, &QTimer::timeout, this, [this] { engine_->pollTick(); });
}

LinkDriver::~LinkDriver()
{
    port_->onVanished = nullptr;
    shutdown();
}

void LinkDriver::setComMenu(const std::array<QAction*, 17>& entries)
{
    com_ = entries;
    for (QAction* a : com_)
        if (a)
            a->setCheckable(true);
}

void LinkDriver::comClick(int index)
{
    for (int i = 1; i <= 16; ++i)
        if (com_[i])
            com_[i]->setChecked(i == index);
    if (index > 0)
        OpenPort(index);
}

void LinkDriver::notify(const QString& text)
{
    NestedLoop loop(*this);
    services_.notify(text);
}

void LinkDriver::notifyWithLine(const QString& text, const QString& line)
{
    NestedLoop loop(*this);
    services_.notifyWithLine(text, line);
}

void LinkDriver::deleteWindowWhenSettled(QWidget* window)
{
    if (!inNestedLoop() || !window->testAttribute(Qt::WA_DeleteOnClose))
        return;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(this, &LinkDriver::settled, window, &QObject::deleteLater, Qt::SingleShotConnection);
}

void LinkDriver::resetLink()
{
    engine_->reset();
    if (onReset)
        onReset();
}

void LinkDriver::OpenPort(int n)
{
    // The settling pause runs events, among them another port pick; the latest pick wins.
    const unsigned call = ++openCalls_;
    const bool wasOpen = port_->isOpen();
    if (wasOpen) {
        timer1_.stop();
        timer2_.stop();
        resetLink();
        port_->close();
        NestedLoop loop(*this);
        const int passes = services_.settlePasses;
        for (int i = 0; i < passes && call == openCalls_; ++i)
            QCoreApplication::processEvents();
        if (call != openCalls_)
            return;
    } else {
        // Clicks made while no port was open must not retune the receiver later.
        engine_->reset();
    }

    port_->setCommPort(n);
    port_->setSettings("57600,N,8,1");
    port_->setInputLen(0);
    port_->setDTREnable(true);
    port_->setRTSEnable(true);
    if (port_->open()) {
        timer1_.start(LinkEngine::tickPeriodMs(kind_));
        timer2_.start(LinkEngine::PollPeriodMs);
        AppSettings.ComPort = std::to_string(n);
        return;
    }
    // Forget the port before the box: ticks still running behind it (after a vanished
    // device) then stay quiet instead of stacking the no-port message on top.
    AppSettings.ComPort.clear();
    notifyWithLine(QString::fromUtf8(kPortUnusableMessage), QString::fromStdString(port_->openFailure()));
    if (call != openCalls_)
        return;  // closed, or another port picked, behind the box
    comClick(0);
}

void LinkDriver::loadPort()
{
    const long long n = RoundHalfEven(NumberValue(AppSettings.ComPort));
    comClick(static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)));
}

void LinkDriver::shutdown()
{
    ++openCalls_;
    if (port_->isOpen())
        port_->close();
    timer1_.stop();
    timer2_.stop();
}

void LinkDriver::syncPollingMark(QAction* poling)
{
    if (!poling)
        return;
    poling->setCheckable(true);
    poling->setChecked(NumberValue(AppSettings.FrqPoling) == 0);
}

void LinkDriver::togglePolling(QAction* poling)
{
    AppSettings.FrqPoling.assign(1, NumberValue(AppSettings.FrqPoling) == 0 ? '1' : '0');
    syncPollingMark(poling);
}
