// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window end to end: the real port on a pseudo-terminal, the receiver model at
// the other end, the window's own timers and the real event loop.
#include "AppSettings.h"
#include "LinkMessages.h"
#include "ModelPump.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "SettingsStore.h"
#include "TablesWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The full read alone takes sixteen poll ticks of half a second.
constexpr int kDeadlineMs = 20000;

// Reads the selection and not the current row, since a list may have a current item while nothing
// is selected; that state gives -1.
int SelectedRow(QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// Declaration order matters: dir exists before the store built on its path, and pty and model
// before the pump that joins them. Replies arrive only while the event loop runs, so a test has to
// wait with qWaitFor for a result instead of reading it straight after an action.
class TablesPty : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    // A reference into the store the window is given, so a test's change here is seen by the
    // window without reloading.
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        // The number must match the one given to makeLink below, and it must be set before the
        // window is built, because the window opens the saved port as it is constructed.
        AppSettings.comPort = PortChoice::Port(1);
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 1)) << pty.error();

        // A receiver whose state differs from every control's load state.
        auto& m = model.side(0);
        m.frequencyHz = 145'500'000;
        m.volume = 12;
        m.squelch = 3;
        m.mode = "WFM";
        // The receiver counts tones from 1 but the list rows from 0, so 5 must show at row 4. DCS
        // and train numbers equal their rows.
        m.tone = 5;
        m.dcs = 7;
        m.train = 28;
        m.squelchType = "DCS";
        auto& s = model.side(1);
        s.frequencyHz = 433'125'000;
        s.volume = 4;
        s.squelch = 9;
        s.mode = "AM";
        // The last of the 39 tones, expected at row 38; DCS 103 below is likewise the last row of
        // its list.
        s.tone = 39;
        s.dcs = 103;
        s.train = 2;
        s.squelchType = "SQ";

        // Only notify is filled in here; defaults receives it together with the directory that
        // holds the port link.
        LinkServices given;
        given.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        // Comes last because the port link and the receiver's state must be in place before the
        // window's first query.
        window = new TablesWindow(store, LinkServices::defaults(dir.path(), given));
        window->show();
    }

    // Runs before the members are destroyed, so the window goes while its store, the pump and the
    // pty still exist. A window already gone leaves the QPointer null, and deleting null does
    // nothing.
    void TearDown() override { delete window.data(); }

    // A wrong name or a wrong widget class is reported but does not stop the test; the caller
    // still gets null.
    template <class W = QWidget> W* find(const char* name) const
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The button reads "-" until the full read is through. This is false again while muted, when
    // the text is "Mute(Resume)", so use it only before muting.
    bool fullReadDone() { return find<QPushButton>("muteButton")->text() == QStringLiteral("Mute"); }

    PtyEndpoint pty;
    ReceiverModel model;
    ModelPump pump{pty, model};
    QPointer<TablesWindow> window;
    std::vector<QString> notes;
};

TEST_F(TablesPty, FullReadFillsEveryControl)
{
    // Stops here if the port did not open, instead of letting the waits below run out their
    // deadline.
    ASSERT_TRUE(window->driver().port().isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fullReadDone(); }, kDeadlineMs));
    // Step 13 readies the button as it queues the SUB type query; let that reply land.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QRadioButton>("subSquelchRtsq")->isChecked(); }, kDeadlineMs));

    // The box shows megahertz with six decimals, so 145'500'000 Hz reads 145.500000.
    EXPECT_EQ(find<QLineEdit>("mainFrequencyBox")->text(), QStringLiteral("145.500000"));
    EXPECT_EQ(find<QLineEdit>("subFrequencyBox")->text(), QStringLiteral("433.125000"));
    EXPECT_TRUE(find("mainFrequencyBox")->isEnabled());
    EXPECT_TRUE(find("subFrequencyBox")->isEnabled());
    EXPECT_EQ(find<QScrollBar>("mainVolumeBar")->value(), 12);
    EXPECT_EQ(find<QScrollBar>("subVolumeBar")->value(), 4);
    EXPECT_EQ(find<QScrollBar>("mainSquelchBar")->value(), 3);
    EXPECT_EQ(find<QScrollBar>("subSquelchBar")->value(), 9);
    EXPECT_EQ(SelectedRow(find<QListWidget>("mainModeList")), 1);  // WFM
    EXPECT_EQ(SelectedRow(find<QListWidget>("subModeList")), 1);   // AM
    EXPECT_EQ(SelectedRow(find<QListWidget>("mainToneList")), 4);  // tone 5
    EXPECT_EQ(SelectedRow(find<QListWidget>("subToneList")), 38);  // tone 39
    EXPECT_EQ(SelectedRow(find<QListWidget>("mainDcsList")), 7);
    EXPECT_EQ(SelectedRow(find<QListWidget>("subDcsList")), 103);
    EXPECT_EQ(SelectedRow(find<QListWidget>("mainTrainList")), 28);
    EXPECT_EQ(SelectedRow(find<QListWidget>("subTrainList")), 2);
    EXPECT_TRUE(find<QRadioButton>("mainSquelchDcs")->isChecked());  // DCS
    EXPECT_TRUE(find<QRadioButton>("subSquelchRtsq")->isChecked());  // RTSQ
    EXPECT_TRUE(notes.empty());

    // What the reads set was not sent back, apart from the two squelch types, which the
    // receiver is told again as their buttons become selected.
    for (const std::string& line : model.received) {
        // A query is seven characters, the command and the side, as in "VA~VOL0"; anything longer
        // carries a value and is a setting, as in "VA~VOL005". Squelch types (VA~ST) are left out
        // of the list because they are expected to be sent.
        const bool setting = line.size() > 7
            && (line.rfind("VA~VOL", 0) == 0 || line.rfind("VA~SQL", 0) == 0 || line.rfind("VA~MOD", 0) == 0
                || line.rfind("VA~TSQ", 0) == 0 || line.rfind("VA~DCS", 0) == 0 || line.rfind("VA~TRN", 0) == 0);
        EXPECT_FALSE(setting) << line;
    }
    // Side 0 with the type DCS: the MAIN half of the exception described above.
    EXPECT_NE(std::find(model.received.begin(), model.received.end(), "VA~ST0DCS"), model.received.end());
}

TEST_F(TablesPty, PresetModeAndMuteReachTheReceiverAndReadBack)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return fullReadDone(); }, kDeadlineMs));

    // Preset recall: SUB P4 holds 118.1.
    AppSettings.subPresets[3].set("Tower", "118.1");
    // Selects SUB first, since the preset buttons lie on the side's lower panel and only the
    // selected side's panel is shown.
    QTest::mouseClick(find("subSideName"), Qt::LeftButton);
    QTest::mouseClick(find("subPreset4"), Qt::LeftButton);
    // Two separate waits: the first proves the command reached the receiver, the second that the
    // box shows the result. 118.1 becomes 118'100'000 Hz and then 118.100000.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.side(1).frequencyHz == 118'100'000; }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find<QLineEdit>("subFrequencyBox")->text() == QStringLiteral("118.100000"); }, kDeadlineMs));

    // Mode choice on MAIN.
    QTest::mouseClick(find("mainSideName"), Qt::LeftButton);
    auto* modes = find<QListWidget>("mainModeList");
    // The click goes to the viewport because that is the widget which receives a list's mouse
    // events, and visualItemRect is in its coordinates. Row 3 of FM, WFM, AM, LSB is LSB.
    QTest::mouseClick(modes->viewport(), Qt::LeftButton, {}, modes->visualItemRect(modes->item(3)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.side(0).mode == "LSB"; }, kDeadlineMs));

    // Mute, then resume.
    auto* mute = find<QPushButton>("muteButton");
    QTest::mouseClick(mute, Qt::LeftButton);
    // The caption changes within the click, so it is checked without waiting; the volumes travel
    // over the link and need a wait.
    EXPECT_EQ(mute->text(), QStringLiteral("Mute(Resume)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.side(0).volume == 0 && model.side(1).volume == 0; }, kDeadlineMs));
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_EQ(mute->text(), QStringLiteral("Mute"));
    // Resuming must restore each side's own volume from before the mute, 12 and 4, not one common
    // value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.side(0).volume == 12 && model.side(1).volume == 4; }, kDeadlineMs));
    EXPECT_TRUE(notes.empty());
}

TEST_F(TablesPty, SuspendedPollingStillReadsBackAnEnteredFrequency)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return fullReadDone(); }, kDeadlineMs));
    // Suspended only after the full read, so that the box is already filled and enabled when the
    // test types into it.
    find<QAction>("SuspendPolling")->trigger();
    ASSERT_EQ(*AppSettings.polling, PollingSwitch::Suspended);

    // Key presses need the window active, or the box would not hold the focus as it does for a
    // user.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* box = find<QLineEdit>("mainFrequencyBox");
    QTest::mouseClick(box, Qt::LeftButton);
    // The click selects the whole text, so the keys typed next replace the old frequency instead
    // of being inserted into it.
    ASSERT_EQ(box->selectedText(), box->text());
    QTest::keyClicks(box, QStringLiteral("1296.75"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.side(0).frequencyHz == 1'296'750'000; }, kDeadlineMs));
    // The typed text was 1296.75, so six decimals in the box show that it was rewritten and not
    // merely left as entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == QStringLiteral("1296.750000"); }, kDeadlineMs));
}

}  // namespace
