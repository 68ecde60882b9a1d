// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelRig.h"

#include "EventLoopWait.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "TablesWindow.h"
#include "WebPanelControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <cstdio>
#include <fstream>

namespace {

constexpr int kPort = 3;

// A loopback port free a moment ago: the settings take no port 0.
int FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

}  // namespace

WebPanelRig::WebPanelRig()
{
    const std::string folder = dir_.path().toStdString();
    store_ = std::make_unique<SettingsStore>(folder);
    std::ofstream(store_->path(), std::ios::binary) << "ComPort=3\r\nFrqPoling=1\r\nWinMode=4\r\n";
    store_->load();
    const int webPort = FreePort();
    QFile conf(dir_.filePath(QStringLiteral("vqr30-panel.conf")));
    if (webPort == 0 || !conf.open(QIODevice::WriteOnly)) {
        error_ = "no free loopback port for the web panel";
        return;
    }
    conf.write(QStringLiteral("[web]\nenabled=true\naddress=127.0.0.1\nport=%1\npassword=\n").arg(webPort).toUtf8());
    conf.close();

    receiver_ = std::make_unique<FaultyReceiver>(folder, kPort);
    if (!receiver_->ok()) {
        error_ = "no pseudo-terminal: " + receiver_->error();
        return;
    }
    // SUB far from the frequencies the benchmarks give MAIN, so that no text is both.
    receiver_->model().side(1).frequencyHz = 430'000'000;

    web_ = std::make_unique<WebPanelControl>(dir_.path(), *store_);
    if (!web_->startFromConfig()) {
        error_ = "the web panel is not served";
        return;
    }
    LinkServices services;
    services.makePort = [programFolder = dir_.path()] { return std::make_unique<SerialPort>(programFolder); };
    services.notify = [](LinkMessage) { std::fprintf(stderr, "web panel rig: the link has a message\n"); };
    window_ = new TablesWindow(*store_, std::move(services));
    web_->attach(window_->driver(), window_->portStatus());

    int replies = 0;
    const auto counting = QObject::connect(&window_->driver(), &LinkDriver::replyReceived, window_, [&] { ++replies; });
    // The full read: sixteen polls, then only the frequency polls.
    const bool settled = QTest::qWaitFor(
        [&] {
            const PanelLink& link = window_->driver().engine().link();
            return link.pollStep >= 14 && replies >= 16;
        },
        30000);
    QObject::disconnect(counting);
    if (!settled) {
        error_ = "the full read did not finish (" + std::to_string(replies) + " replies)";
        return;
    }
    // The last steps of the full read are still on the wire when the cycle reaches the
    // frequencies.
    RunEventLoopFor(300);
}

WebPanelRig::~WebPanelRig()
{
    if (web_)
        web_->detach();
    if (window_) {
        window_->close();
        delete window_;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    web_.reset();
}

LinkDriver& WebPanelRig::driver() { return window_->driver(); }

int WebPanelRig::webPort() const { return web_->server().port(); }
