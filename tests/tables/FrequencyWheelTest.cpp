// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel over a digit of a frequency box tunes that side by one step of the digit per
// notch, with the line Enter sends; notches that come before the line went out move that
// line on instead of queuing more.
#include "AppSettings.h"
#include "FrequencyBox.h"
#include "TablesFixture.h"

#include <QWheelEvent>

namespace {

class FrequencyWheel : public TablesTest {
protected:
    // Shown, active, MAIN showing `main`.
    FrequencyBox* prepare(const char* main = "145.500000")
    {
        openWithFrequencies(main);
        return box(0);
    }

    FrequencyBox* box(int side) { return find<FrequencyBox>(SideNamed(side, "FrequencyBox")); }

    // Middle of each character's ink as the box draws it, left to right, found in its
    // pixels: a run of columns holding dark pixels is one character.
    std::vector<int> inkCentres(FrequencyBox* b)
    {
        const QImage shot = b->grab().toImage();
        std::vector<int> centres;
        int start = -1;
        const int margin = 5;  // the box's own frame
        for (int x = margin; x <= shot.width() - margin; ++x) {
            bool ink = false;
            for (int y = margin; x < shot.width() - margin && y < shot.height() - margin && !ink; ++y)
                ink = qGray(shot.pixel(x, y)) < 128;
            if (ink && start < 0)
                start = x;
            if (!ink && start >= 0) {
                centres.push_back((start + x - 1) / 2);
                start = -1;
            }
        }
        return centres;
    }

    QPointF over(FrequencyBox* b, int character)
    {
        const std::vector<int> centres = inkCentres(b);
        EXPECT_EQ(centres.size(), static_cast<std::size_t>(b->text().size())) << b->text().toStdString();
        if (character >= static_cast<int>(centres.size()))
            return {};
        return QPointF(centres[character], b->height() / 2.0);
    }

    void turn(FrequencyBox* b, QPointF at, int eighths)
    {
        QWheelEvent event(at, b->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(b, &event);
    }
};

struct DigitCase {
    int character;
    int eighths;        // 120 a notch, up positive
    const char* shown;  // the box afterwards
    const char* line;   // nothing sent when empty
};

class WheelOverDigit : public FrequencyWheel, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(WheelOverDigit, TunesByOneStepOfThatDigit)
{
    const DigitCase& c = GetParam();
    FrequencyBox* b = prepare();
    turn(b, over(b, c.character), c.eighths);
    EXPECT_EQ(b->text(), QString::fromLatin1(c.shown));
    if (*c.line)
        EXPECT_EQ(queued(), (Lines{c.line, "VA~MOD0"}));
    else
        EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(box(1)->isModified());
    EXPECT_TRUE(port->lines().size() == 2u) << "only the two frequency polls went out";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelOverDigit,
    ::testing::Values(
        DigitCase{0, 120, "245.500000", "VA~FW00245500000"}, DigitCase{1, 120, "155.500000", "VA~FW00155500000"},
        DigitCase{2, -120, "144.500000", "VA~FW00144500000"}, DigitCase{3, 120, "145.500000", ""},  // the point
        DigitCase{4, 120, "145.600000", "VA~FW00145600000"}, DigitCase{4, -120, "145.400000", "VA~FW00145400000"},
        DigitCase{5, 120, "145.510000", "VA~FW00145510000"}, DigitCase{6, 120, "145.501000", "VA~FW00145501000"},
        DigitCase{7, 120, "145.500100", "VA~FW00145500100"}, DigitCase{8, 120, "145.500010", "VA~FW00145500010"},
        DigitCase{9, 120, "145.500001", "VA~FW00145500001"}, DigitCase{9, -120, "145.499999", "VA~FW00145499999"},
        DigitCase{2, 360, "148.500000", "VA~FW00148500000"}, DigitCase{4, 60, "145.500000", ""}),  // half a notch
    [](const ::testing::TestParamInfo<DigitCase>& info) {
        return vq::test::CaseName("Character", info.param.character, info.param.eighths < 0 ? "Down" : "Up",
                                  std::abs(info.param.eighths));
    });

struct RangeCase {
    const char* from;
    int character;
    int eighths;
    const char* shown;
    const char* line;  // nothing sent when empty
};

class WheelAtTheRangeEnds : public FrequencyWheel, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(WheelAtTheRangeEnds, StopsAtTheReceiversRange)
{
    const RangeCase& c = GetParam();
    FrequencyBox* b = prepare(c.from);
    turn(b, over(b, c.character), c.eighths);
    EXPECT_EQ(b->text(), QString::fromLatin1(c.shown));
    if (*c.line)
        EXPECT_EQ(queued(), (Lines{c.line, "VA~MOD0"}));
    else
        EXPECT_TRUE(queued().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelAtTheRangeEnds,
                         ::testing::Values(RangeCase{"1299.500000", 3, 120, "1300.000000", "VA~FW01300000000"},
                                           RangeCase{"1299.500000", 0, 120, "1300.000000", "VA~FW01300000000"},
                                           RangeCase{"1300.000000", 10, 120, "1300.000000", ""},
                                           RangeCase{"0.150000", 2, -120, "0.100000", "VA~FW00000100000"},
                                           RangeCase{"0.100000", 0, -120, "0.100000", ""}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             return vq::test::CaseName(vq::test::Spelled(info.param.from), "Character",
                                                       info.param.character, info.param.eighths < 0 ? "Down" : "Up");
                         });

TEST_F(FrequencyWheel, NotchesBeforeTheLineWentOutMoveItOn)
{
    FrequencyBox* b = prepare();
    const QPointF digit = over(b, 4);
    // A frequency poll is on its way as the spin starts.
    link().nextCommand = "VA~FR0";
    engine().tick();
    ASSERT_EQ(link().pendingCommand, "VA~FR0");

    for (int i = 0; i < 3; ++i)
        turn(b, digit, 120);
    EXPECT_EQ(queued(), (Lines{"VA~FW00145800000", "VA~MOD0"}));
    // The poll's answer is older than the spin: the box keeps where the wheel is.
    port->answer("VA~FR0", "145.500000");
    engine().tick();
    EXPECT_EQ(b->text(), QStringLiteral("145.800000"));
    ASSERT_EQ(link().nextCommand, "VA~FW00145800000");
    turn(b, digit, 120);
    EXPECT_EQ(queued(), (Lines{"VA~FW00145900000", "VA~MOD0"})) << "the send slot too is moved on";

    engine().tick();
    ASSERT_EQ(link().pendingCommand, "VA~FW00145900000");
    // Gone out: the next notch is a tuning of its own.
    turn(b, digit, 120);
    EXPECT_EQ(queued(), (Lines{"VA~MOD0", "VA~FW00146000000", "VA~MOD0"}));
    port->answer("VA~FW00145900000", "OK");
    engine().tick();
    EXPECT_EQ(port->lines(), (Lines{"VA~FR0", "VA~FR1", "VA~FR0", "VA~FW00145900000"}));

    // Once nothing of the wheel waits, the receiver's frequency is shown again.
    feed("VA~FR0", "146.000000");
    EXPECT_EQ(b->text(), QStringLiteral("146.000000"));
    feed("VA~FR0", "146.012500");
    EXPECT_EQ(b->text(), QStringLiteral("146.012500"));
}

TEST_F(FrequencyWheel, HighResolutionWheelAddsUpToWholeNotchesOverOneDigit)
{
    FrequencyBox* b = prepare();
    for (int i = 0; i < 3; ++i)
        turn(b, over(b, 4), 30);
    EXPECT_TRUE(queued().empty());
    turn(b, over(b, 4), 30);
    EXPECT_EQ(queued(), (Lines{"VA~FW00145600000", "VA~MOD0"}));
    clearQueue();

    // Part of a notch over one digit does not carry to the next.
    turn(b, over(b, 4), 90);
    turn(b, over(b, 5), 90);
    EXPECT_TRUE(queued().empty());
    turn(b, over(b, 5), 30);
    EXPECT_EQ(queued(), (Lines{"VA~FW00145610000", "VA~MOD0"}));
}

TEST_F(FrequencyWheel, SuspendedPollingReadsTheFrequencyBackAsEnterDoes)
{
    AppSettings.polling = PollingSwitch::Suspended;
    FrequencyBox* b = prepare();
    turn(b, over(b, 2), 120);
    EXPECT_EQ(queued(), (Lines{"VA~FW00146500000", "VA~MOD0", "VA~FR0"}));
}

TEST_F(FrequencyWheel, TypingInTheBoxWinsOverTheWheel)
{
    FrequencyBox* b = prepare();
    const QPointF digit = over(b, 4);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    ASSERT_TRUE(b->hasFocus());
    // Focus alone is no typing: the wheel still tunes.
    turn(b, digit, 120);
    EXPECT_EQ(b->text(), QStringLiteral("145.600000"));
    EXPECT_EQ(queued(), (Lines{"VA~FW00145600000", "VA~MOD0"}));
    clearQueue();

    QTest::keyClick(b, Qt::Key_End);
    QTest::keyClick(b, Qt::Key_Backspace);
    turn(b, digit, 120);
    EXPECT_EQ(b->text(), QStringLiteral("145.60000"));
    EXPECT_TRUE(queued().empty());

    // Left without Enter, the box is the receiver's again.
    find("muteButton")->setFocus(Qt::TabFocusReason);
    feed("VA~FR0", "145.600000");
    turn(b, digit, -120);
    EXPECT_EQ(queued(), (Lines{"VA~FW00145500000", "VA~MOD0"}));
}

TEST_F(FrequencyWheel, TuningClearsTheMarkOfAnEarlierRefusal)
{
    FrequencyBox* b = prepare();
    feed("VA~FW03500000000", "NG");
    ASSERT_TRUE(b->isMarked());
    turn(b, over(b, 4), 120);
    EXPECT_FALSE(b->isMarked());
}

struct StillPointerCase {
    const char* from;
    int character;
    int notches;  // one at a time, the pointer still
    const char* shown[2];
};

class WheelUnderAStillPointer : public FrequencyWheel, public ::testing::WithParamInterface<StillPointerCase> {};

// The text grows or shrinks a digit (and its font changes) across 1000 MHz: the digit the
// pointer rests on keeps its place value.
TEST_P(WheelUnderAStillPointer, KeepsThePlaceValueOfItsDigit)
{
    const StillPointerCase& c = GetParam();
    FrequencyBox* b = prepare(c.from);
    const QPointF at = over(b, c.character);
    for (const char* shown : c.shown) {
        turn(b, at, 120 * c.notches);
        EXPECT_EQ(b->text(), QString::fromLatin1(shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelUnderAStillPointer,
                         ::testing::Values(StillPointerCase{"945.600000", 0, 1, {"1045.600000", "1145.600000"}},
                                           StillPointerCase{"1045.600000", 1, -1, {"945.600000", "845.600000"}},
                                           StillPointerCase{"999.950000", 4, 1, {"1000.050000", "1000.150000"}},
                                           StillPointerCase{"1000.050000", 5, -1, {"999.950000", "999.850000"}},
                                           StillPointerCase{"995.000000", 1, 1, {"1005.000000", "1015.000000"}}),
                         [](const ::testing::TestParamInfo<StillPointerCase>& info) {
                             return vq::test::CaseName(vq::test::Spelled(info.param.from), "Character",
                                                       info.param.character, info.param.notches < 0 ? "Down" : "Up");
                         });

TEST_F(FrequencyWheel, MovedPointerTakesTheDigitNowUnderIt)
{
    FrequencyBox* b = prepare("945.600000");
    turn(b, over(b, 0), 120);
    ASSERT_EQ(b->text(), QStringLiteral("1045.600000"));
    // Now the first digit is the thousands.
    turn(b, over(b, 1), 120);
    EXPECT_EQ(b->text(), QStringLiteral("1145.600000"));
    turn(b, over(b, 0), -120);
    EXPECT_EQ(b->text(), QStringLiteral("145.600000"));
}

}  // namespace
