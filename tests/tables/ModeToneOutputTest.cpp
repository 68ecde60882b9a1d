// SPDX-License-Identifier: GPL-3.0-or-later
// Mode, tone, DCS and train lists, the tone squelch type and output buttons, side tabs.
#include "TablesFixture.h"
#include "Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

// Clicks and types through the lists, radio buttons and side tabs of the tables window and
// compares the lines queued for the receiver with the expected ones. A test opens the window
// first; the helpers of Choices then bring the wanted side to the front and click inside the entry
// or button. A new selection must queue its lines and a click on what is already selected must
// queue nothing, so tests clear the queue between steps. Switching sides changes the lower panel
// and must send nothing.
class Choices : public TablesTest {
protected:
    // Brings the side's panel to the front with its "MAIN"/"SUB" label, then clicks the
    // entry as a user would.
    void clickEntry(const char* name, int row)
    {
        QListWidget* list = find<QListWidget>(QString::fromLatin1(name));
        // The side is read from the name of the list's parent widget: a name starting with "sub"
        // means SUB (1), anything else MAIN (0).
        const int side = list->parentWidget()->objectName().startsWith(QLatin1String("sub")) ? 1 : 0;
        QTest::mouseClick(find(SideNamed(side, "SideName")), Qt::LeftButton);
        // The rectangle of an entry far down the list lies outside the viewport, so without
        // scrolling first the click at its centre would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void clickButton(const char* name)
    {
        auto* b = find<QRadioButton>(QString::fromLatin1(name));
        const int side = b->parentWidget()->objectName() == QLatin1String("subToneFrame") ? 1 : 0;
        QTest::mouseClick(find(SideNamed(side, "SideName")), Qt::LeftButton);
        // A radio button reacts to its indicator and caption, not to its whole rectangle; six
        // pixels from the left hits it even when the widget is much wider than its caption.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

struct EntryCase {
    const char* list;
    int row;
    // The whole queue after the click, in order: the setting, then for tone, DCS and train lists
    // the query that reads it back.
    Lines sent;
};

class ListClicks : public Choices, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ListClicks, QueueTheSettingThenTheQuery)
{
    const EntryCase& c = GetParam();
    openShown();
    clickEntry(c.list, c.row);
    EXPECT_EQ(queued(), c.sent);
    // The entry already selected, clicked again: no change, nothing sent.
    clearQueue();
    clickEntry(c.list, c.row);
    EXPECT_TRUE(queued().empty());
}

// The digit after the command word is the side, the three after it the number. Tones count from 1,
// so row 38 sends 039; DCS and train numbers equal the row, so row 103 sends 103. Modes send their
// word, and row 1 is WFM on MAIN but AM on SUB.
INSTANTIATE_TEST_SUITE_P(Cases, ListClicks,
                         ::testing::Values(EntryCase{"mainToneList", 38, {"VA~TSQ0039", "VA~TSQ0"}},   // 250.3
                                           EntryCase{"subToneList", 0, {"VA~TSQ1001", "VA~TSQ1"}},     // 67.0
                                           EntryCase{"subDcsList", 0, {"VA~DCS1000", "VA~DCS1"}},      // 023
                                           EntryCase{"mainDcsList", 103, {"VA~DCS0103", "VA~DCS0"}},   // 754
                                           EntryCase{"mainTrainList", 28, {"VA~TRN0028", "VA~TRN0"}},  // JR(2280)
                                           EntryCase{"subTrainList", 4, {"VA~TRN1004", "VA~TRN1"}},    // 700
                                           EntryCase{"mainModeList", 1, {"VA~MOD0WFM"}},
                                           EntryCase{"mainModeList", 5, {"VA~MOD0CW"}},
                                           EntryCase{"subModeList", 1, {"VA~MOD1AM"}}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return vq::test::CaseName(info.param.list, "Row", info.param.row);
                         });

TEST_F(Choices, KeyboardInAListSendsEachNewEntry)
{
    openShown();
    clickEntry("mainModeList", 0);
    // Drops the line that selecting row 0 queued; the two Down keys then move to rows 1 and 2.
    clearQueue();
    auto* list = find<QListWidget>("mainModeList");
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(queued(), (Lines{"VA~MOD0WFM", "VA~MOD0AM"}));
}

// A Qt item view that gains focus without a current item makes its first item current without
// selecting it. That must not be taken for a choice, or tabbing through the window would retune
// the receiver.
TEST_F(Choices, FocusIntoAListWithoutSelectionSendsNothing)
{
    openShown();
    for (const char* name : {"mainModeList", "mainToneList", "mainDcsList", "mainTrainList"}) {
        auto* list = find<QListWidget>(QString::fromLatin1(name));
        list->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(list->hasFocus()) << name;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << name;
    }
    EXPECT_TRUE(queued().empty());
}

TEST_F(Choices, OutputButtonsQueueTwoLinesInOrder)
{
    openShown();
    // The comparison includes the order: the output being left is switched off before the new one
    // is switched on. Audio needs both off, and it comes again at the end to cover the way back
    // from IQ.
    const std::pair<const char*, Lines> cases[] = {
        {"outputAudio", {"VA~DETOF", "VA~SDROF"}},
        {"outputDetector", {"VA~SDROF", "VA~DETON"}},
        {"outputIq", {"VA~DETOF", "VA~SDRON"}},
        {"outputAudio", {"VA~DETOF", "VA~SDROF"}},
    };
    for (const auto& [name, sent] : cases) {
        clearQueue();
        clickButton(name);
        EXPECT_TRUE(find<QRadioButton>(QString::fromLatin1(name))->isChecked()) << name;
        EXPECT_EQ(queued(), sent) << name;
    }
    clearQueue();
    clickButton("outputAudio");
    EXPECT_TRUE(queued().empty()) << "already selected";
}

TEST_F(Choices, SquelchTypeButtonsQueueTheirWord)
{
    openShown();
    // The RTSQ button sends the word SQ, not its own name. Off comes last for each side, so both
    // Off buttons are the ones checked after the loop.
    const std::pair<const char*, const char*> cases[] = {
        {"mainSquelchTsq", "VA~ST0TSQ"},     {"mainSquelchRtsq", "VA~ST0SQ"}, {"mainSquelchDcs", "VA~ST0DCS"},
        {"mainSquelchTrain", "VA~ST0TRAIN"}, {"mainSquelchOff", "VA~ST0OFF"}, {"subSquelchTsq", "VA~ST1TSQ"},
        {"subSquelchRtsq", "VA~ST1SQ"},      {"subSquelchDcs", "VA~ST1DCS"},  {"subSquelchTrain", "VA~ST1TRAIN"},
        {"subSquelchOff", "VA~ST1OFF"},
    };
    for (const auto& [name, sent] : cases) {
        clearQueue();
        clickButton(name);
        EXPECT_EQ(queued(), Lines{sent}) << name;
    }
    // Each side keeps one selected button of its own.
    EXPECT_TRUE(find<QRadioButton>("mainSquelchOff")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("subSquelchOff")->isChecked());
    clearQueue();
    clickButton("subSquelchOff");
    EXPECT_TRUE(queued().empty()) << "already selected";
}

// The selected side's tab is the taller one, and its join piece and lower panel are shown while
// the other side's are hidden. The background must also take the selected side's colour.
void ExpectSelectedSide(TablesWindow& w, int side)
{
    const int other = 1 - side;
    EXPECT_EQ(w.findChild<QWidget*>(SideNamed(side, "Tab"))->height(), TwipsToPx(2295));
    EXPECT_EQ(w.findChild<QWidget*>(SideNamed(other, "Tab"))->height(), TwipsToPx(2175));
    EXPECT_FALSE(w.findChild<QWidget*>(SideNamed(side, "TabJoin"))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>(SideNamed(other, "TabJoin"))->isHidden());
    EXPECT_FALSE(w.findChild<QWidget*>(SideNamed(side, "LowerPanel"))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>(SideNamed(other, "LowerPanel"))->isHidden());
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("lowerBackground"))->palette().color(QPalette::Window),
              SidePanel::colourOf(SideAt(side)));
}

TEST_F(Choices, SideTabsAndTheirLabelsSwitchTheLowerPanel)
{
    openShown();
    // Includes clicks on the side already in front, which must leave it there.
    const std::pair<const char*, int> clicks[] = {
        {"subTab", 1}, {"subTab", 1}, {"mainSideName", 0}, {"subSideName", 1}, {"mainTab", 0}, {"mainSideName", 0},
    };
    for (const auto& [name, side] : clicks) {
        // The tab headers are mostly covered; click their free left edge.
        QWidget* target = find(QString::fromLatin1(name));
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() - 4));
        SCOPED_TRACE(name);
        ExpectSelectedSide(*window, side);
    }
    EXPECT_TRUE(queued().empty());
}

}  // namespace
