// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings menu's network control switch: it starts and stops the server, stores the
// choice in vqr30-panel.conf, stays as it is across window switches, and unticks itself
// when the port is taken.
#include "FakePortServices.h"
#include "LinkMessages.h"
#include "MenuCaption.h"
#include "NetworkControl.h"
#include "SettingsStore.h"
#include "WindowSwitcher.h"

#include <QAction>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Each test calls start() once, which writes the port to the settings file, builds the
// NetworkControl and then the WindowSwitcher, and opens a window. The test then triggers the menu
// entry and compares its tick, the server's state and the stored value. The switcher gets a plain
// pointer to the network object, so that object is made first and released last.
class NetworkControlMenu : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override
    {
        if (switcher && switcher->current())
            switcher->current()->close();
        // The deferred deletion of a closed window is delivered here by hand, while the switcher
        // and the network object still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switcher.reset();
        network.reset();
    }

    // The program starting with a server port in its file, as a user would set it.
    void start(quint16 port, int window)
    {
        {
            // The inner scope matters: the destructor of QSettings writes the value out, so the
            // port is in the file before NetworkControl is built on the same folder.
            QSettings conf(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat);
            conf.setValue(QStringLiteral("rigctl/port"), port);
        }
        network = std::make_unique<NetworkControl>(dir.path());
        const LinkServices s = FakePortServices(nullptr, std::make_shared<FakeClock>());
        switcher = std::make_unique<WindowSwitcher>(store, s, network.get());
        switcher->switchTo(window);
    }

    // Looked up afresh on each call, because a window switch replaces the window and its actions.
    // A window must be open.
    QAction* entry() { return switcher->current()->findChild<QAction*>(QStringLiteral("NetworkControl")); }
    bool storedEnabled()
    {
        // A missing key reads as false too, so false does not tell a choice never stored from one
        // stored as off.
        return QSettings(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat)
            .value(QStringLiteral("rigctl/enabled"))
            .toBool();
    }

    static quint16 FreePort()
    {
        // Port 0 lets the system pick a free port. The probe releases it when it goes out of
        // scope, so the server under test can bind that number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    std::unique_ptr<NetworkControl> network;
    std::unique_ptr<WindowSwitcher> switcher;
};

TEST_F(NetworkControlMenu, SwitchStartsStopsStoresAndOutlivesAWindowSwitch)
{
    const quint16 port = FreePort();
    start(port, 1);
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(MenuCaption(entry()), QStringLiteral("Network control (rigctl, port %1)").arg(port));
    EXPECT_FALSE(entry()->isChecked()) << "off by default";

    entry()->trigger();
    EXPECT_TRUE(entry()->isChecked());
    EXPECT_TRUE(network->server().isListening());
    EXPECT_EQ(network->server().port(), port);
    EXPECT_TRUE(storedEnabled());

    switcher->switchTo(2);
    EXPECT_TRUE(entry()->isChecked()) << "the tables window shows the same server";
    EXPECT_TRUE(network->server().isListening());

    entry()->trigger();
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_FALSE(network->server().isListening());
    EXPECT_FALSE(storedEnabled());
}

TEST_F(NetworkControlMenu, PortInUseUnticksTheEntryAndSaysWhy)
{
    // Holds its port until the test ends, so the server's own listen on the same number fails.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    start(taken.serverPort(), 2);

    ::testing::internal::CaptureStderr();
    entry()->trigger();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_FALSE(network->server().isListening());
    EXPECT_FALSE(storedEnabled());
    EXPECT_NE(err.find(std::to_string(taken.serverPort())), std::string::npos) << err;
    // Exactly one newline means the reason is reported once, on a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
