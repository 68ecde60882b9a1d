// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list beside each panel window in turn, the receiver model on a pseudo-
// terminal: Ctrl+L opens it, typing finds a row, Enter tunes MAIN and Shift+Enter SUB,
// with the row's mode and tone; Ctrl+D adds MAIN's frequency; a window switch keeps the
// list on the new window's link.
#include "AppSettings.h"
#include "FrequencyListWindow.h"
#include "LinkMessages.h"
#include "ModelPump.h"
#include "PanelWindow.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "WindowSwitcher.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 3;
constexpr int kDeadlineMs = 10000;

const char* const kList = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n"
                          "0,Tower,118.700000,,0.000000,,88.5,88.5,023,NN,AM,25.00,,,,,,\r\n"
                          "1,Marine 16,156.800000,,0.000000,,88.5,88.5,023,NN,WFM,25.00,,,,,,\r\n"
                          "2,Repeater,439.500000,,0.000000,TSQL,88.5,88.5,023,NN,FM,25.00,,,,,,\r\n";

class FrequencyListEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), kPort)) << pty.error();
        {
            QFile file(dir.filePath(QStringLiteral("frequencies.csv")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kList);
        }
        model.side(1).mode = "FM";
        AppSettings.comPort = PortChoice::Port(kPort);
        LinkServices services;
        const QString folder = dir.path();
        services.makePort = [folder] { return std::make_unique<SerialPort>(folder); };
        services.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        services.settleMs = 0;
        list = std::make_unique<FrequencyListWindow>(folder);
        switcher = std::make_unique<WindowSwitcher>(store, services);
        switcher->setFrequencyList(list.get());
    }

    void TearDown() override
    {
        if (QMainWindow* w = switcher->current())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switcher.reset();
        list.reset();
    }

    // Ctrl+L in the open panel window, then the search typed and Enter (Shift for SUB).
    void tuneFromTheList(const QString& typed, Qt::KeyboardModifiers modifiers)
    {
        PanelWindow* panel = switcher->current();
        ASSERT_TRUE(panel);
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        QTest::keyClick(panel, Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        QLineEdit* search = list->searchBox();
        ASSERT_TRUE(search->hasFocus());
        QTest::keyClicks(search, typed);
        QTest::keyClick(search, Qt::Key_Return, modifiers);
    }

    QTemporaryDir dir;
    // The settings store that main would own.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();
    PtyEndpoint pty;
    ReceiverModel model;
    ModelPump pump{pty, model};
    std::vector<QString> notes;
    std::unique_ptr<FrequencyListWindow> list;
    std::unique_ptr<WindowSwitcher> switcher;
};

TEST_F(FrequencyListEndToEnd, TunesBothSidesByKeyboardFromEitherPanelWindow)
{
    switcher->switchTo(2);
    tuneFromTheList(QStringLiteral("marine"), Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.side(0).frequencyHz == 156'800'000 && model.side(0).mode == "WFM"; },
                                kDeadlineMs))
        << model.side(0).frequencyHz << " " << model.side(0).mode;
    // The poll brings the frequency back: the row is marked as MAIN's.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list->model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString() == QLatin1String("MAIN"); },
        kDeadlineMs));

    // Ctrl+D in the panel window: MAIN's frequency and mode as a new row.
    QPointer<PanelWindow> tables = switcher->current();
    tables->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tables));
    QTest::keyClick(tables, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(list->model().list().rows.size(), 4u);
    EXPECT_EQ(list->model().list().rows.back().frequency, "156.800000");

    switcher->switchTo(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables.isNull() && switcher->current(); }, kDeadlineMs));
    EXPECT_EQ(switcher->current()->objectName(), QStringLiteral("FrontPanelWindow"));
    tuneFromTheList(QStringLiteral("repeater"), Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const ReceiverModel::Side& sub = model.side(1);
            return sub.frequencyHz == 439'500'000 && sub.squelchType == "TSQ" && sub.tone == 9;
        },
        kDeadlineMs))
        << model.side(1).frequencyHz << " " << model.side(1).squelchType << " " << model.side(1).tone << " "
        << list->statusText().toStdString() << " / " << list->searchBox()->text().toStdString();
    EXPECT_TRUE(notes.empty());
}

// The list open during a switch does not hold the next window back.
TEST_F(FrequencyListEndToEnd, AnOpenListLetsTheWindowsSwitch)
{
    switcher->switchTo(1);
    QPointer<PanelWindow> front = switcher->current();
    list->showBeside(front);
    switcher->switchTo(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return front.isNull() && switcher->current(); }, kDeadlineMs));
    EXPECT_EQ(switcher->current()->objectName(), QStringLiteral("TablesWindow"));
    EXPECT_TRUE(list->isVisible());
}

}  // namespace
