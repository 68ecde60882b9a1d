// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A front panel window on a fake port and clock, with the pointer driven through the
// window as a user would: events go to whatever control lies under the pointer.
#include "AppSettings.h"
#include "FakePortServices.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "SettingsStore.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PanelFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = dir.filePath(QStringLiteral("r30rmtpad.ini")).toStdString();
    }

    void TearDown() override { delete form.data(); }

    LinkServices services()
    {
        LinkServices s = FakePortServices(
            [this](FakeSerialPort& p) {
                p.openFails = portFails;
                port = &p;
            },
            clock);
        s.notify = [this](LinkMessage message) { messages.push_back(LinkMessageText(message)); };
        return s;
    }

    // Builds and shows the window: its load steps run with the current AppSettings.
    FrontPanelWindow& open()
    {
        form = new FrontPanelWindow(store, services());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.data()));
        // Qt drops a move to the spot where the pointer already is; the last test's window
        // stood at the same place, so start each window with the pointer over its menu bar.
        moveTo(300, -5);
        return *form;
    }

    template <class T = QObject> T* child(const QString& name)
    {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Client-area pixel to the window's own coordinates (below the menu bar).
    QPoint at(int column, int row) const { return form->centralWidget()->mapTo(form.data(), QPoint(column, row)); }

    void moveTo(int column, int row) { QTest::mouseMove(form->windowHandle(), at(column, row)); }
    void click(int column, int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(form->windowHandle(), button, mods, at(column, row));
    }

    // Commands waiting in the send ring, oldest first.
    std::vector<std::string> queued()
    {
        const PanelLink& link = form->driver().engine().link();
        std::vector<std::string> out;
        for (int i = link.queueRead; i != link.queueWrite; i = (i + 1) % PanelLink::QueueSize)
            out.push_back(link.commandQueue[static_cast<size_t>(i)]);
        return out;
    }

    std::string settingsPath;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    bool portFails = false;
    std::vector<QString> messages;
    QPointer<FrontPanelWindow> form;
};
