// SPDX-License-Identifier: GPL-3.0-or-later
// Mode, tone, DCS and train lists, the tone squelch type and output buttons, side tabs.
#include "TablesFixture.h"
#include "Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

class Choices : public TablesTest {
protected:
    // Brings the side's panel to the front with its "MAIN"/"SUB" label, then clicks the
    // entry as a user would.
    void clickEntry(const char* name, int row)
    {
        QListWidget* list = find<QListWidget>(QString::fromLatin1(name));
        const int side = list->parentWidget()->objectName().endsWith(QLatin1String("_1")) ? 1 : 0;
        QTest::mouseClick(find(QStringLiteral("Label3_%1").arg(side)), Qt::LeftButton);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void clickButton(const char* name)
    {
        auto* b = find<QRadioButton>(QString::fromLatin1(name));
        const int side = b->parentWidget()->objectName() == QLatin1String("Frame2_1") ? 1 : 0;
        QTest::mouseClick(find(QStringLiteral("Label3_%1").arg(side)), Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

struct EntryCase {
    const char* list;
    int row;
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

INSTANTIATE_TEST_SUITE_P(Cases, ListClicks,
                         ::testing::Values(EntryCase{"List2_2", 38, {"VA~TSQ0039", "VA~TSQ0"}},   // 250.3
                                           EntryCase{"List2_7", 0, {"VA~TSQ1001", "VA~TSQ1"}},    // 67.0
                                           EntryCase{"List2_8", 0, {"VA~DCS1000", "VA~DCS1"}},    // 023
                                           EntryCase{"List2_3", 103, {"VA~DCS0103", "VA~DCS0"}},  // 754
                                           EntryCase{"List2_4", 28, {"VA~TRN0028", "VA~TRN0"}},   // JR(2280)
                                           EntryCase{"List2_9", 4, {"VA~TRN1004", "VA~TRN1"}},    // 700
                                           EntryCase{"List2_0", 1, {"VA~MOD0WFM"}},
                                           EntryCase{"List2_0", 5, {"VA~MOD0CW"}},
                                           EntryCase{"List2_5", 1, {"VA~MOD1AM"}}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return vq::test::CaseName(info.param.list, "Row", info.param.row);
                         });

TEST_F(Choices, KeyboardInAListSendsEachNewEntry)
{
    openShown();
    clickEntry("List2_0", 0);
    clearQueue();
    auto* list = find<QListWidget>("List2_0");
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(queued(), (Lines{"VA~MOD0WFM", "VA~MOD0AM"}));
}

TEST_F(Choices, FocusIntoAListWithoutSelectionSendsNothing)
{
    openShown();
    for (const char* name : {"List2_0", "List2_2", "List2_3", "List2_4"}) {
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
    const std::pair<const char*, Lines> cases[] = {
        {"Option1_0", {"VA~DETOF", "VA~SDROF"}},
        {"Option1_1", {"VA~SDROF", "VA~DETON"}},
        {"Option1_2", {"VA~DETOF", "VA~SDRON"}},
        {"Option1_0", {"VA~DETOF", "VA~SDROF"}},
    };
    for (const auto& [name, sent] : cases) {
        clearQueue();
        clickButton(name);
        EXPECT_TRUE(find<QRadioButton>(QString::fromLatin1(name))->isChecked()) << name;
        EXPECT_EQ(queued(), sent) << name;
    }
    clearQueue();
    clickButton("Option1_0");
    EXPECT_TRUE(queued().empty()) << "already selected";
}

TEST_F(Choices, SquelchTypeButtonsQueueTheirWord)
{
    openShown();
    const std::pair<const char*, const char*> cases[] = {
        {"Option2_0", "VA~ST0TSQ"},   {"Option2_1", "VA~ST0SQ"},  {"Option2_2", "VA~ST0DCS"},
        {"Option2_3", "VA~ST0TRAIN"}, {"Option2_4", "VA~ST0OFF"}, {"Option2_5", "VA~ST1TSQ"},
        {"Option2_6", "VA~ST1SQ"},    {"Option2_7", "VA~ST1DCS"}, {"Option2_8", "VA~ST1TRAIN"},
        {"Option2_9", "VA~ST1OFF"},
    };
    for (const auto& [name, sent] : cases) {
        clearQueue();
        clickButton(name);
        EXPECT_EQ(queued(), Lines{sent}) << name;
    }
    // Each side keeps one selected button of its own.
    EXPECT_TRUE(find<QRadioButton>("Option2_4")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option2_9")->isChecked());
    clearQueue();
    clickButton("Option2_9");
    EXPECT_TRUE(queued().empty()) << "already selected";
}

void ExpectSelectedSide(TablesWindow& w, int side)
{
    const int other = 1 - side;
    auto name = [](const char* base, int s) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(s); };
    EXPECT_EQ(w.findChild<QWidget*>(name("Label1", side))->height(), TwipsToPx(2295));
    EXPECT_EQ(w.findChild<QWidget*>(name("Label1", other))->height(), TwipsToPx(2175));
    EXPECT_FALSE(w.findChild<QWidget*>(name("Label2", side))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>(name("Label2", other))->isHidden());
    EXPECT_FALSE(w.findChild<QWidget*>(name("Frame3", side))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>(name("Frame3", other))->isHidden());
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("Label6"))->palette().color(QPalette::Window),
              TablesWindow::sideColour(side));
}

TEST_F(Choices, SideTabsAndTheirLabelsSwitchTheLowerPanel)
{
    openShown();
    const std::pair<const char*, int> clicks[] = {
        {"Label1_1", 1}, {"Label1_1", 1}, {"Label3_0", 0}, {"Label3_1", 1}, {"Label1_0", 0}, {"Label3_0", 0},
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
