// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a frequency: focus, the select-all click, Enter and what it queues, and the
// polled frequency held back while a box is being edited.
#include "AppSettings.h"
#include "TablesFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the two frequency boxes with mouse and key events and watches three results together: the
// lines waiting to be sent, the side counted as being edited, and that side's focus click count.
// Apart from the disabled-box test, each test opens the window through prepare() first, because a
// box takes no focus until a frequency reply has enabled it. The parameterized test follows typed
// text into tuning lines; the others follow how an editing starts, what interrupts it and what
// ends it, with receiver replies fed in where they could overwrite the typing.
class FrequencyEntry : public TablesTest {
protected:
    // Shown, active, both boxes enabled by a frequency reply.
    void prepare() { openWithFrequencies(); }

    QLineEdit* box(int side) { return find<QLineEdit>(SideNamed(side, "FrequencyBox")); }

    // A null point stands for the middle of the box. QPoint(0, 0) is itself null, so a click on
    // that exact corner cannot be asked for.
    void clickInto(QLineEdit* b, QPoint at = {})
    {
        if (at.isNull())
            at = b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
};

// The polling text is converted to the setting by the test. The sent lines are compared with the
// whole queue in order, so an extra line fails a case as surely as a missing one.
struct EnterCase {
    int side;
    const char* typed;  // UTF-8
    const char* polling;
    Lines sent;
};

class EnterQueues : public FrequencyEntry, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterQueues, TheTuningLines)
{
    const EnterCase& c = GetParam();
    // Set before prepare(), so that the window opens with the case's polling already in force.
    AppSettings.polling = SettingsValue<PollingSwitch>::FromText(c.polling);
    prepare();
    QLineEdit* b = box(c.side);
    clickInto(b);
    ASSERT_TRUE(b->hasFocus());
    // Asserted, since without the selection the typed text would be inserted into the polled
    // frequency and the later checks would mean nothing.
    ASSERT_EQ(b->selectedText(), b->text()) << "the first click selects everything";
    // Typing replaces the selection, as for a user.
    TypeText(b, QString::fromUtf8(c.typed));
    EXPECT_EQ(b->text(), QString::fromUtf8(c.typed));
    EXPECT_TRUE(queued().empty());

    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(queued(), c.sent);
    // An accepted Enter ends the editing completely: the focus moves to the mute button, no side
    // is being edited, and the click count is back at 0.
    EXPECT_TRUE(find("muteButton")->hasFocus());
    EXPECT_EQ(window->editingSide(), std::nullopt);
    EXPECT_EQ(window->focusClicks(SideAt(c.side)), 0);
}

// After VA~FW come the side and the frequency in Hz, padded to ten digits: 145.5 on side 0 is
// 145500000 Hz, so 0 and 0145500000. The mode query follows, and with polling "0" a frequency
// query too, as no poll would read the new value back. A leading point, a plus sign and
// surrounding blanks are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, EnterQueues,
                         ::testing::Values(EnterCase{0, "145.5", "1", {"VA~FW00145500000", "VA~MOD0"}},
                                           EnterCase{0, "145.5", "0", {"VA~FW00145500000", "VA~MOD0", "VA~FR0"}},
                                           EnterCase{1, "145", "1", {"VA~FW10145000000", "VA~MOD1"}},
                                           EnterCase{1, "430.0", "0", {"VA~FW10430000000", "VA~MOD1", "VA~FR1"}},
                                           EnterCase{0, "1234.56789", "1", {"VA~FW01234567890", "VA~MOD0"}},
                                           EnterCase{0, ".5", "1", {"VA~FW00000500000", "VA~MOD0"}},
                                           EnterCase{0, "+145.5", "1", {"VA~FW00145500000", "VA~MOD0"}},
                                           EnterCase{1, " 3500 ", "1", {"VA~FW13500000000", "VA~MOD1"}}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                             return vq::test::CaseName("Side", info.param.side, vq::test::Spelled(info.param.typed),
                                                       "FrqPoling", info.param.polling);
                         });

TEST_F(FrequencyEntry, KeysOtherThanEnterQueueNothing)
{
    prepare();
    QLineEdit* b = box(0);
    clickInto(b);
    QTest::keyClicks(b, QStringLiteral("12a ."));
    // Escape and the cursor keys belong here as well: they queue nothing and leave the side in
    // editing.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Home, Qt::Key_F5})
        QTest::keyClick(b, key);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(window->editingSide(), Side::Main);
}

TEST_F(FrequencyEntry, TabFocusShowsTheSideAndTheFirstClickSelectsAll)
{
    prepare();
    QLineEdit* b = box(1);
    b->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->editingSide(), Side::Sub);
    // The count is 1 once the box has focus but has not yet had its selecting click, 2 after that
    // click, and 0 when the editing is over.
    EXPECT_EQ(window->focusClicks(Side::Sub), 1);
    EXPECT_FALSE(find("subLowerPanel")->isHidden());
    EXPECT_TRUE(find("mainLowerPanel")->isHidden());

    // A press on selected text arms a drag, which a plain release would cancel by
    // deselecting; the select-all must come after that.
    clickInto(b);
    EXPECT_EQ(b->selectedText(), QStringLiteral("433.000000"));
    EXPECT_EQ(window->focusClicks(Side::Sub), 2);

    // A second click only places the cursor.
    clickInto(b, QPoint(b->width() - 8, b->height() / 2));
    EXPECT_FALSE(b->hasSelectedText());
    EXPECT_EQ(window->focusClicks(Side::Sub), 2);
    EXPECT_TRUE(queued().empty());
}

TEST_F(FrequencyEntry, LeavingTheBoxEndsTheEditing)
{
    prepare();
    clickInto(box(0));
    EXPECT_EQ(window->editingSide(), Side::Main);
    clickInto(box(1));
    EXPECT_EQ(window->editingSide(), Side::Sub);
    // Going straight from one box to the other resets the side that was left, so its next click
    // counts as a first one again.
    EXPECT_EQ(window->focusClicks(Side::Main), 0);
    EXPECT_EQ(window->focusClicks(Side::Sub), 2);
    find("mainSquelchBar")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->editingSide(), std::nullopt);
    EXPECT_EQ(window->focusClicks(Side::Sub), 0);
    EXPECT_FALSE(find("mainLowerPanel")->isHidden()) << "the bar's side is shown";
}

TEST_F(FrequencyEntry, PolledFrequencyWaitsWhileItsBoxIsEdited)
{
    prepare();
    QLineEdit* b = box(0);
    clickInto(b);
    QTest::keyClicks(b, QStringLiteral("118.1"));
    feed("VA~FR0", "145.000000");
    EXPECT_EQ(b->text(), QStringLiteral("118.1"));
    // Only the edited box holds its reply back; the other side's box follows the receiver at once.
    feed("VA~FR1", "433.500000");
    EXPECT_EQ(box(1)->text(), QStringLiteral("433.500000"));

    // Enter ends the hold, so the next reply is written to the box again, in the receiver's
    // six-decimal form.
    QTest::keyClick(b, Qt::Key_Return);
    feed("VA~FR0", "118.100000");
    EXPECT_EQ(b->text(), QStringLiteral("118.100000"));
}

TEST_F(FrequencyEntry, WindowLosingActivationDoesNotEndTheEditing)
{
    prepare();
    clickInto(box(0));
    ASSERT_EQ(window->editingSide(), Side::Main);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The box loses the keyboard focus here, yet the editing must go on: otherwise switching
    // windows would let a poll overwrite half-typed text.
    EXPECT_EQ(window->editingSide(), Side::Main);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->editingSide(), Side::Main);
    EXPECT_EQ(window->focusClicks(Side::Main), 2) << "no new select-all click";
}

TEST_F(FrequencyEntry, ClickIntoInactiveWindowStartsTheEditing)
{
    prepare();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The click makes the box the window's focus widget; the focus itself arrives as
    // the window becomes active.
    box(0)->setFocus(Qt::MouseFocusReason);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(box(0)->hasFocus());
    EXPECT_EQ(window->editingSide(), Side::Main);
    // Only the release is sent, because setFocus() above stood in for the press.
    QTest::mouseRelease(box(0), Qt::LeftButton, {}, box(0)->rect().center());
    EXPECT_EQ(box(0)->selectedText(), box(0)->text()) << "the first click selects everything";
}

// X can deliver the click's release before the activation that brings the focus.
TEST_F(FrequencyEntry, ClickWhoseReleaseComesBeforeTheActivationSelectsAll)
{
    prepare();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box(0)->setFocus(Qt::MouseFocusReason);
    QTest::mouseRelease(box(0), Qt::LeftButton, {}, box(0)->rect().center());
    // Makes sure the release really came too early; the selection checked below can then only come
    // from the focus arriving.
    ASSERT_FALSE(box(0)->hasFocus());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(box(0)->hasFocus());
    EXPECT_EQ(box(0)->selectedText(), box(0)->text()) << "the first click selects everything";
}

TEST_F(FrequencyEntry, DisabledBoxTakesNoFocus)
{
    // Opened without frequency replies, unlike prepare(), so the boxes are still disabled.
    openShown();
    QLineEdit* b = box(0);
    clickInto(b);
    EXPECT_FALSE(b->hasFocus());
    EXPECT_EQ(window->editingSide(), std::nullopt);
    EXPECT_TRUE(queued().empty());
}

}  // namespace
