// SPDX-License-Identifier: GPL-3.0-or-later
// The front panel window under the mouse wheel and the keyboard: each wheel notch over a
// knob's ring and each panel key on the keyboard queues what a click would.
#include "PanelFixture.h"

#include "KeyMap.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>

namespace {

using Commands = std::vector<std::string>;

// Adds wheel turns to the panel fixture. A test opens the window, sends wheel or key events to it,
// and compares the commands then waiting in the queue.
class FrontPanelWindowInputTest : public PanelFixture {
protected:
    // A wheel turn at a client pixel, delivered to whatever lies under it (a synthetic
    // wheel event goes to that control only; it does not travel up to the window).
    void wheel(int column, int row, int deltaY)
    {
        const QPoint local = at(column, row);
        // childAt() gives the innermost child at this point, which is where the event goes.
        QWidget* target = form->childAt(local);
        ASSERT_NE(target, nullptr);
        // Qt wants the position twice, in the target's own coordinates and on the screen. The
        // pixel delta stays empty, so only the angle delta counts, at 120 for one notch.
        QWheelEvent event(target->mapFrom(form.data(), QPointF(local)), QPointF(form->mapToGlobal(local)), QPoint(),
                          QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // The client pixel at the middle of an overlay's rectangle.
    static QPoint middle(const char* overlay)
    {
        // The overlay table is in twips; the middle is worked out there and then turned into
        // pixels.
        for (const OverlayPlace& o : kOverlays)
            if (std::string(o.name) == overlay)
                return {TwipsToPx(o.left + o.width / 2), TwipsToPx(o.top + o.height / 2)};
        // A misspelt overlay name fails the test here instead of quietly turning the wheel at the
        // window's corner.
        ADD_FAILURE() << overlay;
        return {};
    }
};

struct WheelCase {
    const char* name;
    const char* over;  // the overlay whose rectangle the pointer is in
    bool hover;        // the pointer moved there first, so the overlay shows
    // Sent one after another to the same point; positive values turn up, negative ones down.
    std::vector<int> deltas;
    Commands expected;
};

// Turns the wheel in the middle of one overlay, with or without moving the pointer there first,
// and compares the whole queue.
class FrontPanelWindowWheel : public FrontPanelWindowInputTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FrontPanelWindowWheel, NotchesOverARingStepIt)
{
    const WheelCase& c = GetParam();
    open();
    const QPoint p = middle(c.over);
    if (c.hover)
        moveTo(p.x(), p.y());
    for (int delta : c.deltas)
        wheel(p.x(), p.y(), delta);
    EXPECT_EQ(queued(), c.expected);
}

// The wheel's sign gives the direction, not the half under the pointer: 120 over
// leftKnobLowerRingDown still queues VA~DIAL0LU. Parts of a notch add up: 40, 40 and 39 make 119,
// the 1 completes a step, and the last 60 is left over. 60, -60 and 60 end at 60, so nothing is
// queued.
INSTANTIATE_TEST_SUITE_P(
    Rings, FrontPanelWindowWheel,
    ::testing::Values(WheelCase{"UpOverLeftHalfOfLowerRing0", "leftKnobLowerRingDown", true, {120}, {"VA~DIAL0LU"}},
                      WheelCase{"DownOverRightHalfOfLowerRing0", "leftKnobLowerRingUp", true, {-120}, {"VA~DIAL0LD"}},
                      WheelCase{"UpOverUpperRing0", "leftKnobUpperRingUp", true, {120}, {"VA~DIAL0UU"}},
                      WheelCase{"DownOverLowerRing1", "rightKnobLowerRingDown", true, {-120}, {"VA~DIAL1LD"}},
                      WheelCase{"UpOverUpperRing1", "rightKnobUpperRingDown", true, {120}, {"VA~DIAL1UU"}},
                      WheelCase{"HiddenOverlayStillCounts", "rightKnobUpperRingUp", false, {-120}, {"VA~DIAL1UD"}},
                      WheelCase{"ThreeNotchesAtOnce", "rightKnobLowerRingUp", true, {360}, Commands(3, "VA~DIAL1LU")},
                      WheelCase{
                          "SmoothScrollingAddsUp", "leftKnobUpperRingDown", true, {40, 40, 39, 1, 60}, {"VA~DIAL0UU"}},
                      WheelCase{"BackAndForthCancels", "leftKnobUpperRingDown", true, {60, -60, 60}, {}},
                      WheelCase{"SideKeyIsNoRing", "monitorKey", true, {120}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontPanelWindowInputTest, WheelOverTheKeypadOrDisplayQueuesNothing)
{
    open();
    wheel(100, 330, 120);   // the digit keys
    wheel(150, 180, -120);  // the frequency display
    EXPECT_EQ(queued(), Commands{});
}

TEST_F(FrontPanelWindowInputTest, APartialTurnDoesNotCarryOverToAnotherRing)
{
    open();
    const QPoint a = middle("leftKnobLowerRingDown");
    const QPoint b = middle("rightKnobLowerRingDown");
    // 100 on each ring would make 200, more than a notch, if the remainder moved along with the
    // pointer.
    wheel(a.x(), a.y(), 100);
    wheel(b.x(), b.y(), 100);
    EXPECT_EQ(queued(), Commands{});
    // The second ring has kept its own 100, and 20 more complete its notch.
    wheel(b.x(), b.y(), 20);
    EXPECT_EQ(queued(), Commands{"VA~DIAL1LU"});
}

TEST_F(FrontPanelWindowInputTest, AFastSpinStopsAtTheQueuesLimit)
{
    open();
    const QPoint p = middle("leftKnobLowerRingUp");
    // 500 notches in a single event are far more than the queue takes; the surplus steps are
    // dropped.
    wheel(p.x(), p.y(), 120 * 500);
    // The queue is full at one entry less than QueueSize.
    EXPECT_EQ(queued().size(), static_cast<std::size_t>(PanelLink::QueueSize - 1));
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // Empty when the key must queue nothing.
    Commands expected;
};

// Sends one key press to a newly opened window and compares the whole queue.
class FrontPanelWindowKeys : public FrontPanelWindowInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FrontPanelWindowKeys, PressThePicturesKeys)
{
    const KeyCase& c = GetParam();
    open();
    QTest::keyClick(form.data(), c.key, c.mods);
    EXPECT_EQ(queued(), c.expected);
}

// Keypad keys count like those of the main block, although Qt marks them with a modifier, while
// Ctrl takes a digit out of use. The point, Backspace and Delete all queue the same VA~KEY.
// command.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, FrontPanelWindowKeys,
    ::testing::Values(KeyCase{"Digit0", Qt::Key_0, {}, {"VA~KEY0"}}, KeyCase{"Digit7", Qt::Key_7, {}, {"VA~KEY7"}},
                      KeyCase{"KeypadDigit9", Qt::Key_9, Qt::KeypadModifier, {"VA~KEY9"}},
                      KeyCase{"Point", Qt::Key_Period, {}, {"VA~KEY."}},
                      KeyCase{"KeypadPoint", Qt::Key_Period, Qt::KeypadModifier, {"VA~KEY."}},
                      KeyCase{"ReturnIsEnt", Qt::Key_Return, {}, {"VA~KEYENT"}},
                      KeyCase{"KeypadEnterIsEnt", Qt::Key_Enter, Qt::KeypadModifier, {"VA~KEYENT"}},
                      KeyCase{"BackspaceIsClr", Qt::Key_Backspace, {}, {"VA~KEY."}},
                      KeyCase{"DeleteIsClr", Qt::Key_Delete, {}, {"VA~KEY."}},
                      KeyCase{"CtrlDigitIsNoKey", Qt::Key_5, Qt::ControlModifier, {}},
                      KeyCase{"LetterIsNoKey", Qt::Key_A, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontPanelWindowInputTest, TypedDigitsQueueInOrder)
{
    open();
    // keyClicks() presses one key per character, so the queue must hold them in the order typed.
    QTest::keyClicks(form.data(), QStringLiteral("145.5"));
    QTest::keyClick(form.data(), Qt::Key_Return);
    EXPECT_EQ(queued(), (Commands{"VA~KEY1", "VA~KEY4", "VA~KEY5", "VA~KEY.", "VA~KEY5", "VA~KEYENT"}));
}

TEST_F(FrontPanelWindowInputTest, AFrequencyFieldKeepsItsKeysUntilThePanelIsClicked)
{
    open();
    auto* field = child<QLabel>(QStringLiteral("mainFrequency"));
    // The click gives the field the keyboard focus, and the next key goes to whichever widget has
    // it.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    EXPECT_EQ(queued(), Commands{});
    click(150, 290);  // the picture between the display and the keys
    // After a click on the picture there may be no focus widget at all; the key then goes to the
    // window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.data(), Qt::Key_5);
    EXPECT_EQ(queued(), Commands{"VA~KEY5"});
}

TEST_F(FrontPanelWindowInputTest, AnOpenMenuTakesTheKeys)
{
    open();
    QMenu* settings = child<QMenu>(QStringLiteral("SettingsMenu"));
    // Opens the menu from the menu bar without the mouse.
    form->menuBar()->setActiveAction(settings->menuAction());
    // Keys sent before the menu shows would not test an open menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }));
    QTest::keyClick(settings, Qt::Key_5);
    QTest::keyClick(settings, Qt::Key_Escape);
    EXPECT_EQ(queued(), Commands{});
}

struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The first part of the menu's object name; the test adds "Menu".
    const char* menu;
};

class FrontPanelWindowMenuKeys : public FrontPanelWindowInputTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(FrontPanelWindowMenuKeys, OpenTheMenuWithItsCaptionUnchanged)
{
    const MenuKeyCase& c = GetParam();
    open();
    QMenu* menu = child<QMenu>(QString::fromLatin1(c.menu) + QStringLiteral("Menu"));
    // Taken before the key press, so that any change made while opening shows up.
    const QString caption = menu->menuAction()->text();
    QTest::keyClick(form.data(), c.key, c.mods);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->menuAction()->text(), caption);
    // Closes the popup so that it does not stay open past the test.
    menu->close();
}

// F10 has no letter to choose a menu by and opens Settings.
INSTANTIATE_TEST_SUITE_P(Access, FrontPanelWindowMenuKeys,
                         ::testing::Values(MenuKeyCase{"AltS", Qt::Key_S, Qt::AltModifier, "Settings"},
                                           MenuKeyCase{"AltH", Qt::Key_H, Qt::AltModifier, "Help"},
                                           MenuKeyCase{"F10", Qt::Key_F10, {}, "Settings"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontPanelWindowInputTest, TheKeyboardAloneOpensTheLineLog)
{
    open();
    QTest::keyClick(form.data(), Qt::Key_H, Qt::AltModifier);
    QMenu* help = child<QMenu>(QStringLiteral("HelpMenu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }));
    // Up from the top of the menu wraps round to its last entry, the one that opens the line log.
    // A new entry at the end would break this step.
    QTest::keyClick(help, Qt::Key_Up);
    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Looked up again on each pass, since the window may not exist until the entry has been
        // carried out.
        auto* log = form->findChild<QWidget*>(QStringLiteral("LineLogWindow"));
        return log && log->isVisible();
    }));
}

TEST_F(FrontPanelWindowInputTest, AltTAsksForTheTablesWindowAndAltPDoesNothingHere)
{
    open();
    // Stays 0 as long as no switch is requested. Alt+P is tried first, while a stray signal would
    // still be noticed.
    int asked = 0;
    QObject::connect(form.data(), &FrontPanelWindow::switchRequested, [&](int mode) { asked = mode; });
    QTest::keyClick(form.data(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(asked, 0);
    QTest::keyClick(form.data(), Qt::Key_T, Qt::AltModifier);
    // Mode 2 is the value that switchRequested carries for the tables window.
    EXPECT_EQ(asked, 2);
}

}  // namespace
