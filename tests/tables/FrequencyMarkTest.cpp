// SPDX-License-Identifier: GPL-3.0-or-later
// What was not taken shows on the frequency box: a red frame for a few seconds, with a
// note under the box and a tool tip saying why, on the receiver's NG to that side's
// frequency and on a typed text that is no frequency (which is then not sent).
#include "FrequencyBox.h"
#include "TablesFixture.h"
#include "wire/Commands.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Checks how a refused frequency is shown and how that showing ends. A refusal arises in two ways:
// a reply of NG is fed in for a tuning line, or a text that is no frequency is entered in a box.
// Both lead to the same mark, made of a red frame, a tool tip, a visible note and a running timer.
// Tests end it through runOut(), by editing the text or with Escape, then look at what is left in
// the box and in the send queue.
class FrequencyMark : public TablesTest {
protected:
    void prepare() { openWithFrequencies(); }

    FrequencyBox* box(int side) { return find<FrequencyBox>(SideNamed(side, "FrequencyBox")); }

    // Hidden notes are left out, so the result says what the user can read now, not which labels
    // exist.
    std::vector<QLabel*> shownNotes()
    {
        std::vector<QLabel*> shown;
        for (QLabel* note : window->findChildren<QLabel*>(QStringLiteral("refusalNote")))
            if (note->isVisible())
                shown.push_back(note);
        return shown;
    }

    // Relies on the first click selecting everything, so the text replaces the old one. An empty
    // text would press no keys and enter the frequency already there.
    void typeAndEnter(FrequencyBox* b, const QString& text)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        TypeText(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    }

    // Fires the timer's signal by hand, so no test waits out the seconds of the mark. The timer
    // must be running, or a mark that would never end by itself would go unnoticed.
    void runOut(FrequencyBox* b)
    {
        ASSERT_TRUE(b->markTimer().isActive());
        QMetaObject::invokeMethod(&b->markTimer(), "timeout");
    }
};

// Both flags false covers an accepted line as well as a refusal that belongs to no box.
struct ReplyCase {
    const char* command;
    const char* reply;
    bool mainMarked;
    bool subMarked;
};

class ReplyMarks : public FrequencyMark, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyMarks, OnlyTheBoxOfTheRefusedFrequency)
{
    const ReplyCase& c = GetParam();
    prepare();
    feed(c.command, c.reply);
    EXPECT_EQ(box(0)->isMarked(), c.mainMarked);
    EXPECT_EQ(box(1)->isMarked(), c.subMarked);
    // One note says what was refused: under the box, or at the activity indicator for a
    // refusal no box shows.
    const std::vector<QLabel*> notes = shownNotes();
    // Whether a refusal is shown is read from the indicator, so the number of notes is checked
    // against what the window itself reports.
    const bool refused = find<QLabel>(QStringLiteral("activityIndicator"))->text() == QStringLiteral("X");
    ASSERT_EQ(notes.size(), refused ? 1u : 0u);
    if (refused && !c.mainMarked && !c.subMarked) {
        EXPECT_EQ(notes[0]->text(),
                  QStringLiteral("The receiver refused %1 (NG)").arg(QString::fromStdString(cmd::Describe(c.command))));
        const QWidget* indicator = find(QStringLiteral("activityIndicator"));
        // The indicator is mapped to window coordinates to be compared with the note's geometry.
        // QRect::bottom() is the last row inside, so a note touching the indicator differs by 1:
        // top 10 and height 20 give bottom 29, and the next free row is 30.
        const QRect at(indicator->mapTo(window, QPoint(0, 0)), indicator->size());
        const QRect note = notes[0]->geometry();
        EXPECT_TRUE(std::abs(note.top() - at.bottom()) <= 4 || std::abs(at.top() - note.bottom()) <= 4)
            << "just under the indicator, or above it at the window's foot";
    }
}

// The digit after VA~FW picks the box: 0 marks the first, 1 the second. VA~MOD0WFM names a side as
// well, but it sets no frequency, so its refusal leaves both boxes unmarked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyMarks,
    ::testing::Values(ReplyCase{"VA~FW03500000000", "NG", true, false},
                      ReplyCase{"VA~FW13500000000", "NG", false, true},
                      ReplyCase{"VA~FW00145500000", "OK", false, false}, ReplyCase{"VA~VOL015", "NG", false, false},
                      ReplyCase{"VA~MOD0WFM", "NG", false, false}, ReplyCase{"VA~ST1TSQ", "NG", false, false},
                      ReplyCase{"VA~KEY5", "NG", false, false}, ReplyCase{"VA~MOD0", "NG", false, false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        return vq::test::CaseName(info.param.command, info.param.reply);
    });

TEST_F(FrequencyMark, RefusalNamesTheFrequencyAndLastsUntilTheTimerRunsOut)
{
    prepare();
    FrequencyBox* b = box(0);
    feed("VA~FW03500000000", "NG");
    EXPECT_TRUE(b->isMarked());
    // The frequency comes from the refused line, not from the box: 3500000000 Hz reads as
    // 3500.000000 MHz.
    EXPECT_EQ(b->toolTip(), QStringLiteral("The receiver refused 3500.000000 MHz (NG)"));
    EXPECT_EQ(b->markTimer().interval(), FrequencyBox::MarkMs);
    EXPECT_EQ(find<QLabel>("activityIndicator")->text(), QStringLiteral("X")) << "the indicator still tells it too";

    // The box goes back to the receiver's frequency under the mark.
    feed("VA~FR0", "145.000000");
    EXPECT_EQ(b->text(), QStringLiteral("145.000000"));
    EXPECT_TRUE(b->isMarked());

    runOut(b);
    EXPECT_FALSE(b->isMarked());
    EXPECT_EQ(b->toolTip(), QString());
}

TEST_F(FrequencyMark, MarkIsARedFrameAroundTheBox)
{
    prepare();
    FrequencyBox* b = box(1);
    const auto isRed = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto border = [&] {
        const QImage shot = b->grab().toImage();
        const int w = shot.width(), h = shot.height();
        // One pixel in from the middle of each edge, where the frame runs and the text does not
        // reach. An image of 100 by 20 is sampled at (1, 10), (98, 10), (50, 1) and (50, 18).
        return std::vector<QRgb>{shot.pixel(1, h / 2), shot.pixel(w - 2, h / 2), shot.pixel(w / 2, 1),
                                 shot.pixel(w / 2, h - 2)};
    };
    // Checked before the refusal too, so that the red found afterwards is known to come from the
    // mark.
    for (QRgb p : border())
        EXPECT_FALSE(isRed(p));
    feed("VA~FW13500000000", "NG");
    for (QRgb p : border())
        EXPECT_TRUE(isRed(p)) << std::hex << p;
    runOut(b);
    for (QRgb p : border())
        EXPECT_FALSE(isRed(p));
}

struct TypedCase {
    int side;
    const char* typed;  // UTF-8
    const char* why;    // words of the tool tip
};

class RefusedText : public FrequencyMark, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RefusedText, IsMarkedKeptInTheBoxAndNotSent)
{
    const TypedCase& c = GetParam();
    prepare();
    FrequencyBox* b = box(c.side);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    ASSERT_EQ(b->selectedText(), b->text());
    // An empty text presses no keys, which would leave the receiver's frequency in the box; Delete
    // removes the selected text instead.
    if (*c.typed)
        TypeText(b, QString::fromUtf8(c.typed));
    else
        QTest::keyClick(b, Qt::Key_Delete);
    QTest::keyClick(b, Qt::Key_Return);

    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(b->isMarked());
    EXPECT_TRUE(b->toolTip().contains(QString::fromUtf8(c.why))) << b->toolTip().toStdString();
    EXPECT_FALSE(box(1 - c.side)->isMarked());
    // Still there to be put right.
    EXPECT_EQ(b->text(), QString::fromUtf8(c.typed));
    // Unlike an accepted Enter, a refused one keeps the focus and the editing, so the user can
    // correct the text at once.
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(window->editingSide(), SideAt(c.side));

    // The mark goes with the second; the text stays.
    runOut(b);
    EXPECT_FALSE(b->isMarked());
    EXPECT_EQ(b->toolTip(), QString());
    // The end of the mark must not bring back the polled frequency, as the user is still editing.
    EXPECT_EQ(b->text(), QString::fromUtf8(c.typed));
}

// Limits are four digits before the point and six after it, which is 1 Hz. Blanks alone count as
// no entry. The last case ends in a full-width 5, a digit to Unicode but not accepted here; being
// outside ASCII, it reaches the box as an input method commit.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedText,
                         ::testing::Values(TypedCase{0, "145,5", "comma"}, TypedCase{1, "abc", "Not a frequency"},
                                           TypedCase{0, "1.2.3", "one point"}, TypedCase{0, "", "No frequency"},
                                           TypedCase{1, "   ", "No frequency"}, TypedCase{0, "12345.5", "four digits"},
                                           TypedCase{0, "145.1234567", "six digits"},
                                           TypedCase{0, "145.5a", "Not a frequency"},
                                           TypedCase{1, "145.\xef\xbc\x95", "Not a frequency"}),
                         [](const ::testing::TestParamInfo<TypedCase>& info) {
                             return vq::test::CaseName("Side", info.param.side, vq::test::Spelled(info.param.typed));
                         });

TEST_F(FrequencyMark, EditingClearsTheMarkAndThePutRightTextIsSent)
{
    prepare();
    FrequencyBox* b = box(0);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    QTest::keyClicks(b, QStringLiteral("145,5"));
    QTest::keyClick(b, Qt::Key_Return);
    ASSERT_TRUE(b->isMarked());
    // The first Backspace leaves "145," and already clears the mark, though the text is still no
    // frequency. The second leaves "145", and ".5" makes it 145.5.
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_FALSE(b->isMarked());
    // The timer stops with the mark, so an old timeout cannot cut short a later one.
    EXPECT_FALSE(b->markTimer().isActive());
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, QStringLiteral(".5"));
    QTest::keyClick(b, Qt::Key_Return);
    // The whole queue is compared, which also shows that the refused first Enter left nothing
    // behind.
    EXPECT_EQ(queued(), (Lines{"VA~FW00145500000", "VA~MOD0"}));
    EXPECT_FALSE(b->isMarked());
    EXPECT_TRUE(find("muteButton")->hasFocus());
}

// One structure serves both sources of a refusal, so the note is held to the same place and
// lifetime for each.
struct NoteCase {
    int side;
    const char* typed;  // typed and entered; empty: the receiver refuses a tuning instead
    const char* why;
};

class RefusalNoteShown : public FrequencyMark, public ::testing::WithParamInterface<NoteCase> {};

// Read without a hover: the reason stands on a note just under the box, in the window's own
// pixels, as long as the mark.
TEST_P(RefusalNoteShown, UnderTheBoxUntilTheMarkEnds)
{
    const NoteCase& c = GetParam();
    prepare();
    FrequencyBox* b = box(c.side);
    if (*c.typed)
        typeAndEnter(b, QString::fromUtf8(c.typed));
    else
        feed(c.side == 0 ? "VA~FW03500000000" : "VA~FW13500000000", "NG");
    ASSERT_TRUE(b->isMarked());
    EXPECT_GE(FrequencyBox::MarkMs, 3000) << "long enough to read";

    const std::vector<QLabel*> notes = shownNotes();
    ASSERT_EQ(notes.size(), 1u);
    QLabel* note = notes[0];
    EXPECT_EQ(note->text(), QString::fromUtf8(c.why));
    // The box's place in window coordinates, the same system in which the note's geometry is read
    // below.
    const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
    const QRect place = note->geometry();
    EXPECT_GE(place.top(), at.bottom());
    EXPECT_LE(place.top(), at.bottom() + 4);
    // The note may start left of the box to fit into the window, but must still reach at least to
    // the box's middle, so it is seen to belong to it.
    EXPECT_LE(place.left(), at.left() + 1);
    EXPECT_GE(place.right(), at.left() + at.width() / 2);
    EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(place));
    EXPECT_GE(place.width(), note->fontMetrics().horizontalAdvance(note->text())) << "the whole reason";

    // Drawn over what lies under the box: the note's own background fills its place.
    const QImage shot = window->grab().toImage();
    // Counts pixels of exactly the tool tip colour. More than half is enough, since the letters
    // and their smoothed edges have other colours. Widget coordinates serve as pixel positions,
    // which holds at a device pixel ratio of 1.
    const QRgb paper = note->palette().color(QPalette::ToolTipBase).rgb();
    int papered = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            papered += shot.pixel(x, y) == paper ? 1 : 0;
    EXPECT_GT(papered, place.width() * place.height() / 2);

    runOut(b);
    EXPECT_TRUE(shownNotes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalNoteShown,
    ::testing::Values(NoteCase{0, "", "The receiver refused 3500.000000 MHz (NG)"},
                      NoteCase{1, "", "The receiver refused 3500.000000 MHz (NG)"},
                      NoteCase{0, "145,5", "A comma is not read as the decimal point: type 145.5, not 145,5"},
                      NoteCase{1, "abc", "Not a frequency: type it in MHz, digits with one point, e.g. 145.5"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) {
        return vq::test::CaseName("Side", info.param.side, *info.param.typed ? "Typed" : "Refused");
    });

TEST_F(FrequencyMark, EscapeGivesUpARefusedTextForTheReceiversFrequency)
{
    prepare();
    FrequencyBox* b = box(0);
    typeAndEnter(b, QStringLiteral("145,5"));
    ASSERT_TRUE(b->isMarked());
    // Reported while the box held the typing: not shown, yet the frequency Escape brings.
    feed("VA~FR0", "146.000000");
    ASSERT_EQ(b->text(), QStringLiteral("145,5"));

    QTest::keyClick(b, Qt::Key_Escape);
    // Escape brings the latest reported frequency, not the one shown when the typing began.
    EXPECT_EQ(b->text(), QStringLiteral("146.000000"));
    EXPECT_FALSE(b->isMarked());
    EXPECT_TRUE(shownNotes().empty());
    EXPECT_TRUE(queued().empty());
    // Still in the box, all of it selected: ready to type another or to leave.
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(b->selectedText(), b->text());
    // Enter on the restored text tunes like any typed frequency, which shows that no trace of the
    // refusal stays with the box.
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(queued(), (Lines{"VA~FW00146000000", "VA~MOD0"})) << "the frequency brought back is one";
}

}  // namespace
