// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSwitcher.h"
#include "LinkMessages.h"
#include "SettingsStore.h"

#include "AppSettings.h"
#include "FakePortServices.h"
#include "FrequencyListWindow.h"
#include "FrontPanelWindow.h"
#include "TablesWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a real WindowSwitcher over fake ports and a fake clock, started either by switchTo() or by
// the open window's own menu actions. Tests then check which window is open, what the settings
// file holds, which ports were made and whether lastWindowClosed came. Switches chosen from a menu
// finish in the event loop, so tests wait with qWaitFor before they look at the new window. The
// store, the switcher and the tests share one Settings object, so a change made by one is seen by
// the others.
class WindowSwitcherTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    // Refers into the store, so it has to be declared after it.
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = dir.filePath(QStringLiteral("r30rmtpad.ini")).toStdString();
        // The callbacks capture the fixture, which outlives the switcher because TearDown() resets
        // it.
        LinkServices s =
            FakePortServices([this](FakeSerialPort& p) { ports.push_back(&p); }, std::make_shared<FakeClock>());
        s.notify = [this](LinkMessage message) { messages.push_back(LinkMessageText(message)); };
        switcher = std::make_unique<WindowSwitcher>(store, s);
    }

    void TearDown() override
    {
        if (QMainWindow* w = switcher->current()) {
            // With the attribute cleared, the delete below is the only deletion; a close on the
            // way out cannot schedule a second one.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        switcher.reset();
        // Closed windows go with the next deferred-delete pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives an empty name while no window is open, so a wait that polls across a switch compares
    // unequal instead of following a null pointer.
    QString currentName() const { return switcher->current() ? switcher->current()->objectName() : QString(); }

    QByteArray settingsFile() const
    {
        // A file that cannot be opened reads as empty, so a missing save shows up as a failed
        // contains().
        QFile f(QString::fromStdString(settingsPath));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void choose(const char* actionName)
    {
        auto* action = switcher->current()->findChild<QAction*>(QString::fromLatin1(actionName));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    std::string settingsPath;
    // The pointers are not owned. After a switch, use back(), since earlier entries belong to
    // windows that have closed.
    std::vector<FakeSerialPort*> ports;  // the last one belongs to the open window
    std::vector<QString> messages;
    std::unique_ptr<WindowSwitcher> switcher;
};

TEST_F(WindowSwitcherTest, StartOpensTheWindowThatWinModeNames)
{
    struct Case {
        const char* winMode;
        const char* window;
    };
    // Text that reads as the number 1 opens the front panel, spaces and decimals included; zero,
    // negative, empty and non-numeric text all lead to the tables window.
    const Case cases[] = {{"1", "FrontPanelWindow"}, {" 1", "FrontPanelWindow"}, {"1.0", "FrontPanelWindow"},
                          {"2", "TablesWindow"},     {"4", "TablesWindow"},      {"0", "TablesWindow"},
                          {"abc", "TablesWindow"},   {"", "TablesWindow"},       {"-1", "TablesWindow"}};
    for (const Case& c : cases) {
        AppSettings.setDefaults();
        AppSettings.windowKind = SettingsValue<WindowKind>::FromText(c.winMode);
        switcher->switchTo(WindowSwitcher::startMode(*AppSettings.windowKind));
        ASSERT_NE(switcher->current(), nullptr) << c.winMode;
        EXPECT_EQ(currentName(), QString::fromLatin1(c.window)) << "WinMode=" << c.winMode;
        EXPECT_TRUE(switcher->current()->isVisible());
        // Opening a window replaces the value it was chosen by: "2" opens the tables window and
        // then reads "4", " 1" becomes "1". The std::string makes this a comparison of characters,
        // not of pointers.
        EXPECT_EQ(AppSettings.windowKind.text(), c.window == std::string("FrontPanelWindow") ? "1" : "4");

        // Made anew in each round, so the count of 1 below covers this window alone.
        QSignalSpy ended(switcher.get(), &WindowSwitcher::lastWindowClosed);
        QPointer<QMainWindow> window = switcher->current();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(ended.size(), 1) << "closing the only window ends the program";
    }
}

TEST_F(WindowSwitcherTest, SwitchingEachWayWritesTheClosingWindowsWinMode)
{
    // A port number that can be recognised when the second window opens it again.
    AppSettings.comPort = PortChoice::Port(2);
    switcher->switchTo(1);
    ASSERT_EQ(currentName(), QStringLiteral("FrontPanelWindow"));
    QSignalSpy ended(switcher.get(), &WindowSwitcher::lastWindowClosed);
    FakeSerialPort* firstPort = ports.back();
    ASSERT_TRUE(firstPort->isOpen());

    QPointer<QMainWindow> panel = switcher->current();
    choose("Tables");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String("TablesWindow"); }, 5000));
    // The closing panel saves 1 before the tables window sets its own 4, so here the file says 1
    // while memory already says Tables.
    EXPECT_TRUE(settingsFile().contains("WinMode=1\r\n"));
    EXPECT_TRUE(settingsFile().contains("ComPort=2\r\n"));
    EXPECT_EQ(*AppSettings.windowKind, WindowKind::Tables) << "the tables window sets it in memory only";
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000)) << "the closed window goes away";
    EXPECT_TRUE(ports.back()->isOpen()) << "the tables window opened the same port again";
    EXPECT_EQ(ports.back()->number, 2);

    QPointer<QMainWindow> tables = switcher->current();
    choose("FrontPanel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String("FrontPanelWindow"); }, 5000));
    EXPECT_TRUE(settingsFile().contains("WinMode=4\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tables.isNull(); }, 5000));
    EXPECT_EQ(ended.size(), 0) << "a switch does not end the program";
    EXPECT_TRUE(messages.empty());

    switcher->current()->close();
    // Checked straight after close(), with no event pass between: the save happens within the
    // close itself.
    EXPECT_TRUE(settingsFile().contains("WinMode=1\r\n"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ended.size(), 1);
}

// The line log runs through switches: both windows' drivers feed the one log, and an
// open log window does not hold up the switch (it goes with its panel window).
TEST_F(WindowSwitcherTest, TheLineLogOutlivesASwitchWithItsWindowOpen)
{
    AppSettings.comPort = PortChoice::Port(2);
    switcher->switchTo(1);
    auto* panel = static_cast<FrontPanelWindow*>(switcher->current());
    // Holding a share keeps the log alive after the panel is gone, so the comparison with the
    // tables window's log is between live objects.
    const std::shared_ptr<LineLog> log = panel->driver().services().lineLog;
    ASSERT_NE(log, nullptr);
    choose("LineLog");
    ASSERT_NE(panel->findChild<QWidget*>(QStringLiteral("LineLogWindow")), nullptr);
    log->record(LineKind::Network, "before the switch");

    choose("Tables");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String("TablesWindow"); }, 5000));
    auto* tables = static_cast<TablesWindow*>(switcher->current());
    EXPECT_EQ(tables->driver().services().lineLog, log);
    int opened = 0;
    bool kept = false;
    for (std::size_t i = 0; i < log->size(); ++i) {
        // The comparison adds 1 for each port opening: one from the panel, one from the tables
        // window.
        opened += log->at(i).kind == LineKind::PortOpened;
        kept = kept || log->at(i).text == "before the switch";
    }
    EXPECT_TRUE(kept);
    EXPECT_EQ(opened, 2) << "the port opened by each window";
}

// A busy program gets both clicks before the first switch runs: one switch, not two.
TEST_F(WindowSwitcherTest, SecondSwitchRequestOfTheSameWindowIsSwallowed)
{
    struct Case {
        int start;
        const char* action;
        const char* target;
        const char* savedMode;
    };
    // The saved mode is that of the window being left: starting at 1 saves 1, starting at 2 saves
    // 4.
    const Case cases[] = {{1, "Tables", "TablesWindow", "WinMode=1\r\n"},
                          {2, "FrontPanel", "FrontPanelWindow", "WinMode=4\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        switcher->switchTo(c.start);
        // Drops the port of the starting window, so the size checked later counts only what the
        // switch opened.
        ports.clear();
        choose(c.action);
        // The event loop has not run since the first trigger, so this request arrives while that
        // switch is still pending.
        choose(c.action);
        ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String(c.target); }, 5000));
        QPointer<QMainWindow> target = switcher->current();
        // Several rounds give a wrongly queued second switch the chance to run before the window
        // is compared. Deferred deletions are sent explicitly, as processEvents() alone does not
        // deliver them here.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(switcher->current(), target.data()) << "the new window was replaced again";
        EXPECT_EQ(ports.size(), 1u) << "windows opened by the switch";
        EXPECT_TRUE(settingsFile().contains(c.savedMode)) << settingsFile().toStdString();

        switcher->current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowSwitcherTest, AnotherFirstWindowIsLeftOpenAndWaitedFor)
{
    QWidget other;
    other.setObjectName(QStringLiteral("Other"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    // Both flags start at the value that fails the test, so a timer that never fires cannot pass
    // for success.
    bool panelBeforeOtherClosed = true;
    bool otherStillOpen = false;
    // Set before the switch but run only by an event loop. If switchTo() ran a loop of its own
    // while waiting, the other window would close inside it and the panel could be open by the
    // time it returned.
    QTimer::singleShot(0, [&] {
        otherStillOpen = other.isVisible();
        panelBeforeOtherClosed = switcher->current() != nullptr;
        other.close();  // the user closes it
    });
    switcher->switchTo(1);
    EXPECT_EQ(switcher->current(), nullptr) << "the switch returns and waits, without spinning";
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String("FrontPanelWindow"); }, 5000));
    EXPECT_TRUE(otherStillOpen) << "a window that is not a panel window is not closed";
    EXPECT_FALSE(panelBeforeOtherClosed);
}

// A second start asks for the window: minimized or behind another, it comes to the front.
TEST_F(WindowSwitcherTest, RaiseBringsTheMinimizedWindowToTheFront)
{
    switcher->switchTo(1);
    QMainWindow* window = switcher->current();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->showMinimized();
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really be active first, or the final check would hold without any
    // raise.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    switcher->raiseCurrent();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(WindowSwitcherTest, RaiseKeepsAMaximizedWindowMaximized)
{
    switcher->switchTo(2);
    QMainWindow* window = switcher->current();
    // Maximized is a window state of its own; a raise that simply showed the window at normal size
    // would lose it.
    window->showMaximized();
    switcher->raiseCurrent();
    EXPECT_TRUE(window->isMaximized());
}

}  // namespace

namespace {

// The list costs the start nothing: it is made at the first Ctrl+L, once, and it follows
// the windows opened after it.
TEST_F(WindowSwitcherTest, TheFrequencyListIsMadeAtTheFirstAskAndKeptAcrossASwitch)
{
    int made = 0;
    // Stays null until the factory runs and only watches the window, whose ownership goes to the
    // switcher with the returned unique_ptr.
    QPointer<FrequencyListWindow> list;
    switcher->makeFrequencyListOnDemand([&] {
        ++made;
        auto window = std::make_unique<FrequencyListWindow>(dir.path());
        list = window.get();
        return window;
    });
    switcher->switchTo(2);
    ASSERT_TRUE(switcher->current());
    EXPECT_EQ(made, 0);

    choose("FrequencyList");
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());

    // Hidden first, so being visible at the end proves that the second ask, made from the other
    // window, showed the same list again.
    list->hide();
    choose("FrontPanel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentName() == QLatin1String("FrontPanelWindow"); }, 5000));
    choose("FrequencyList");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(list->isVisible());
}

}  // namespace
