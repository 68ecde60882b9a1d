// SPDX-License-Identifier: GPL-3.0-or-later
// Volume and squelch bars, their labels and the mute button.
#include "TablesFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Drives the volume and squelch bars, their captions and the mute button of an opened window, and
// checks the lines queued for the receiver. Values from the receiver come in through feed(), the
// user's through setValue() or mouse and key events; queued() then shows what is to be sent, and
// clearQueue() sets one step apart from the next. Muting works once the first full read is over,
// so the mute tests feed their volumes and then call finishFullRead() before they click.
class Bars : public TablesTest {
protected:
    QScrollBar* bar(const char* name) { return find<QScrollBar>(QString::fromLatin1(name)); }
    QPushButton* mute() { return find<QPushButton>("muteButton"); }
    QString caption() { return mute()->text(); }
    // The poll cycle's step 13: the whole state has been read once.
    void finishFullRead()
    {
        // Puts the poll at its last reading step with no command pending, so one tick ends the
        // read. What that tick queues is dropped, which leaves later queued() checks to the test's
        // own actions.
        link().pollStep = 13;
        link().nextCommand.clear();
        engine().pollTick();
        clearQueue();
    }
};

struct MoveCase {
    const char* bar;
    const char* label;
    int value;
    const char* caption;
    const char* sent;
};

class BarMoves : public Bars, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BarMoves, QueueTheSettingAndShowTheValue)
{
    const MoveCase& c = GetParam();
    open();
    // Starts from the minimum so that the value set next is a change: a Qt slider reports nothing
    // when set to the value it already has.
    bar(c.bar)->triggerAction(QAbstractSlider::SliderToMinimum);
    clearQueue();
    bar(c.bar)->setValue(c.value);
    EXPECT_EQ(find<QLabel>(QString::fromLatin1(c.label))->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(queued(), Lines{c.sent});
    // The same value again is no change.
    bar(c.bar)->setValue(c.value);
    // The queue was not cleared in between, so a size of one covers both setValue() calls.
    EXPECT_EQ(queued().size(), 1u);
}

// The digit after VOL or SQL is the side, 0 for main and 1 for sub, and the value follows in two
// digits: sub volume 7 becomes VA~VOL1 and 07.
INSTANTIATE_TEST_SUITE_P(Cases, BarMoves,
                         ::testing::Values(MoveCase{"subVolumeBar", "subVolumeCaption", 7, "VOL 7", "VA~VOL107"},
                                           MoveCase{"mainVolumeBar", "mainVolumeCaption", 30, "VOL 30", "VA~VOL030"},
                                           MoveCase{"mainVolumeBar", "mainVolumeCaption", 12, "VOL 12", "VA~VOL012"},
                                           MoveCase{"mainSquelchBar", "mainSquelchCaption", 9, "SQL 9", "VA~SQL009"},
                                           MoveCase{"subSquelchBar", "subSquelchCaption", 1, "SQL 1", "VA~SQL101"}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             // The value belongs in the name because mainVolumeBar appears twice
                             // and gtest requires unique case names.
                             return vq::test::CaseName(info.param.bar, info.param.value);
                         });

TEST_F(Bars, ArrowClickAndKeysMoveTheBarAsAUserDoes)
{
    openShown();
    QScrollBar* vol = bar("subVolumeBar");
    // The right arrow at the bar's end, a page step in the trough, then the keyboard.
    QTest::mouseClick(vol, Qt::LeftButton, {}, QPoint(vol->width() - 4, vol->height() / 2));
    EXPECT_EQ(vol->value(), 1);
    EXPECT_FALSE(find("subLowerPanel")->isHidden()) << "the bar's focus shows its side";
    // Thirty pixels from the end lies left of the arrow, in the trough, so the bar moves by a page
    // step of 5, from 1 to 6.
    QTest::mouseClick(vol, Qt::LeftButton, {}, QPoint(vol->width() - 30, vol->height() / 2));
    EXPECT_EQ(vol->value(), 6);
    QTest::keyClick(vol, Qt::Key_Left);
    EXPECT_EQ(vol->value(), 5);
    // Each move queues a line of its own; the later ones do not replace those still waiting.
    EXPECT_EQ(queued(), (Lines{"VA~VOL101", "VA~VOL106", "VA~VOL105"}));
    EXPECT_EQ(find<QLabel>("subVolumeCaption")->text(), QStringLiteral("VOL 5"));
}

TEST_F(Bars, LabelClicksSelectTheirSide)
{
    openShown();
    QTest::mouseClick(find("subSquelchCaption"), Qt::LeftButton);
    EXPECT_FALSE(find("subLowerPanel")->isHidden());
    EXPECT_TRUE(find("mainLowerPanel")->isHidden());
    QTest::mouseClick(find("mainVolumeCaption"), Qt::LeftButton);
    EXPECT_FALSE(find("mainLowerPanel")->isHidden());
    EXPECT_TRUE(find("subLowerPanel")->isHidden());
    EXPECT_TRUE(queued().empty());
}

TEST_F(Bars, MuteDoesNothingUntilTheFullRead)
{
    open();
    feed("VA~VOL0", "12");
    QTest::mouseClick(mute(), Qt::LeftButton);
    EXPECT_EQ(caption(), QStringLiteral("-"));
    // The fed volume has reached the bar, yet the click neither zeroes it nor queues a line.
    EXPECT_EQ(bar("mainVolumeBar")->value(), 12);
    EXPECT_TRUE(queued().empty());
}

TEST_F(Bars, MuteAndResumeSendOnlyTheBarsThatChange)
{
    open();
    feed("VA~VOL0", "12");
    feed("VA~VOL1", "0");
    finishFullRead();
    ASSERT_EQ(caption(), QStringLiteral("Mute"));

    QTest::mouseClick(mute(), Qt::LeftButton);
    // The sub bar already stands at 0, so muting does not change it and no VA~VOL100 is queued.
    EXPECT_EQ(queued(), Lines{"VA~VOL000"});
    EXPECT_EQ(caption(), QStringLiteral("Mute(Resume)"));
    EXPECT_EQ(window->volumeBeforeMute(Side::Main), 12);
    EXPECT_EQ(window->volumeBeforeMute(Side::Sub), 0);
    EXPECT_EQ(find<QLabel>("mainVolumeCaption")->text(), QStringLiteral("VOL 0"));

    clearQueue();
    QTest::mouseClick(mute(), Qt::LeftButton);
    EXPECT_EQ(queued(), Lines{"VA~VOL012"});
    EXPECT_EQ(caption(), QStringLiteral("Mute"));
    EXPECT_EQ(bar("mainVolumeBar")->value(), 12);
}

TEST_F(Bars, VolumeMovedWhileMutedEndsTheMute)
{
    open();
    feed("VA~VOL0", "12");
    feed("VA~VOL1", "8");
    finishFullRead();
    QTest::mouseClick(mute(), Qt::LeftButton);
    EXPECT_EQ(queued(), (Lines{"VA~VOL000", "VA~VOL100"}));
    clearQueue();

    bar("mainVolumeBar")->setValue(5);
    // Moving one bar ends the mute without restoring the other: the sub side's 8 is not sent
    // again.
    EXPECT_EQ(queued(), Lines{"VA~VOL005"});
    EXPECT_EQ(caption(), QStringLiteral("Mute"));

    // A later click mutes again and saves what the bars show now.
    clearQueue();
    QTest::mouseClick(mute(), Qt::LeftButton);
    EXPECT_EQ(queued(), Lines{"VA~VOL000"});
    EXPECT_EQ(window->volumeBeforeMute(Side::Main), 5);
    // The sub bar stayed at 0 after the first mute, so the second one saves 0 and the earlier 8 is
    // gone.
    EXPECT_EQ(window->volumeBeforeMute(Side::Sub), 0);
}

TEST_F(Bars, SquelchMovedWhileMutedKeepsTheMute)
{
    open();
    feed("VA~VOL0", "4");
    finishFullRead();
    QTest::mouseClick(mute(), Qt::LeftButton);
    clearQueue();
    // Unlike a volume move, this leaves the saved volumes waiting for the next click.
    bar("mainSquelchBar")->setValue(3);
    EXPECT_EQ(queued(), Lines{"VA~SQL003"});
    EXPECT_EQ(caption(), QStringLiteral("Mute(Resume)"));
}

TEST_F(Bars, ReopenedPortWhileMutedReadsTheReceiverAgain)
{
    open();
    feed("VA~VOL0", "12");
    finishFullRead();
    QTest::mouseClick(mute(), Qt::LeftButton);
    ASSERT_EQ(caption(), QStringLiteral("Mute(Resume)"));

    window->driver().pickPort(1);
    // With both timers stopped, the poll moves on when finishFullRead() ticks it and not in the
    // middle of the checks.
    window->driver().tickTimer().stop();
    window->driver().pollTimer().stop();
    EXPECT_EQ(link().pollStep, -2);
    EXPECT_EQ(caption(), QStringLiteral("Mute(Resume)"));
    feed("VA~VOL0", "9");
    finishFullRead();
    // The end of the new full read drops the mute, and the bar keeps the fed 9 instead of going
    // back to the saved 12.
    EXPECT_EQ(caption(), QStringLiteral("Mute"));
    EXPECT_EQ(bar("mainVolumeBar")->value(), 9);

    // The next click mutes from the receiver's volume; nothing of the old one comes back.
    QTest::mouseClick(mute(), Qt::LeftButton);
    EXPECT_EQ(window->volumeBeforeMute(Side::Main), 9);
}

}  // namespace
