// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tables window on a fake port and a fake clock. Its timers are stopped: the tests run
// the link ticks by hand and read what the window queued.
#include "AppSettings.h"
#include "FakePortServices.h"
#include "LinkMessages.h"
#include "QueuedLines.h"
#include "SettingsStore.h"
#include "SidePanel.h"
#include "TablesWindow.h"
#include "TypeText.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TablesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        AppSettings.comPort = PortChoice::Port(1);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override { delete window.data(); }

    std::string settingsPath() const { return dir.filePath(QStringLiteral("r30rmtpad.ini")).toStdString(); }

    TablesWindow& open()
    {
        LinkServices s = FakePortServices(port, clock);
        s.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        window = new TablesWindow(store, s);
        window->driver().tickTimer().stop();
        window->driver().pollTimer().stop();
        return *window;
    }

    // Shown and active, so that focus moves as it does for a user.
    TablesWindow& openShown()
    {
        open();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }

    // Shown, both boxes filled (and enabled) by frequency replies, nothing left queued.
    void openWithFrequencies(const std::string& main = "145.000000", const std::string& sub = "433.000000")
    {
        openShown();
        feed("VA~FR0", main);
        feed("VA~FR1", sub);
        clearQueue();
    }

    template <class W = QWidget> W* find(const QString& name) const
    {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    LinkEngine& engine() { return window->driver().engine(); }
    PanelLink& link() { return engine().link(); }

    // Everything waiting to be sent, in order: the send slot, then the ring.
    std::vector<std::string> queued() { return QueuedLines(link()); }

    void clearQueue()
    {
        link().nextCommand.clear();
        link().queueRead = link().queueWrite;
    }

    // One whole transaction through the link tick: the command goes out, the receiver
    // echoes it and answers. Whatever was queued before is dropped first.
    void feed(const std::string& command, const std::string& reply)
    {
        clearQueue();
        link().nextCommand = command;
        engine().tick();
        ASSERT_FALSE(port->lines().empty());
        ASSERT_EQ(port->lines().back(), command);
        port->answer(command, reply);
        engine().tick();
        ASSERT_EQ(link().linkState, LinkState::Idle);
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    QPointer<TablesWindow> window;
    std::vector<QString> notes;
};

using Lines = std::vector<std::string>;

// The object name of a side's control: SideNamed(1, "FrequencyBox") is "subFrequencyBox".
inline QString SideNamed(int side, const char* control)
{
    return SidePanel::nameOf(SideAt(side)) + QLatin1String(control);
}
