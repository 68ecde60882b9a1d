// SPDX-License-Identifier: GPL-3.0-or-later
// Replies through the link tick set the controls, and a value read from the receiver is
// not sent back to it.
#include "FittingLineEdit.h"
#include "InkScan.h"
#include "MuteButton.h"
#include "TablesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Feeds replies in through the link as if the receiver had answered a command, then checks which
// control changed and what was queued. Bars, lists and frequency boxes must take a value without
// sending it back, while the squelch type buttons do send when the selection changes. The bar and
// list cases end with a change as the user would make it, to show that sending was not left
// blocked after the reply. Other tests cover how frequencies fit their boxes, down to the pixels,
// and how the activity indicator reacts to replies.
struct BarCase {
    const char* command;
    const char* reply;
    const char* bar;
    const char* label;
    int value;            // expected bar value
    const char* caption;  // expected label caption
};

// GoogleTest finds this by argument type and prints it for a failed case, in place of the raw
// bytes of the struct.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.command << " <- \"" << c.reply << "\""; }

class BarReplies : public TablesTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarReplies, SetTheBarAndItsLabelWithoutSending)
{
    const BarCase& c = GetParam();
    open();
    // Set beforehand so that a reply which did change the mute state would show in the button's
    // text below.
    window->muteButton()->setState(MuteButton::State::Muted);
    feed(c.command, c.reply);
    EXPECT_EQ(find<QScrollBar>(c.bar)->value(), c.value);
    EXPECT_EQ(find<QLabel>(c.label)->text(), QString::fromLatin1(c.caption));
    EXPECT_TRUE(queued().empty());
    // Replies never touch the mute state.
    EXPECT_EQ(find<QPushButton>("muteButton")->text(), QStringLiteral("Mute(Resume)"));
    // The reply held back nothing after it: the user's next move goes out.
    auto* bar = find<QScrollBar>(c.bar);
    // Has to be a real change, since setting a bar to its present value signals nothing: 1
    // normally, 2 when the reply has already put the bar at 1.
    bar->setValue(bar->value() == 1 ? 2 : 1);
    ASSERT_EQ(queued().size(), 1u);
    // A search from the end limited to position 0 is a test for the beginning: the line must start
    // with the same command and side digit.
    EXPECT_EQ(queued()[0].rfind(c.command, 0), 0u) << queued()[0];
}

// Volume takes 0 to 30 and squelch 0 to 9. Halves round to the even number, so 12.5 gives 12 and
// 13.5 gives 14. Leading blanks and trailing letters are tolerated: "3abc" reads as 3. A value out
// of range is dropped, and the 0 and bare caption expected for it are simply the starting state.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarReplies,
    ::testing::Values(BarCase{"VA~VOL0", "15", "mainVolumeBar", "mainVolumeCaption", 15, "VOL 15"},
                      BarCase{"VA~VOL1", "30", "subVolumeBar", "subVolumeCaption", 30, "VOL 30"},
                      BarCase{"VA~VOL0", "31", "mainVolumeBar", "mainVolumeCaption", 0, "VOL"},
                      BarCase{"VA~VOL0", "-1", "mainVolumeBar", "mainVolumeCaption", 0, "VOL"},
                      BarCase{"VA~VOL0", "12.5", "mainVolumeBar", "mainVolumeCaption", 12, "VOL 12"},
                      BarCase{"VA~VOL0", "13.5", "mainVolumeBar", "mainVolumeCaption", 14, "VOL 14"},
                      // the range is tested before rounding
                      BarCase{"VA~VOL1", "30.4", "subVolumeBar", "subVolumeCaption", 0, "VOL"},
                      BarCase{"VA~VOL1", "-0.4", "subVolumeBar", "subVolumeCaption", 0, "VOL"},
                      // reads as 0, the bar's value already: not even the label changes
                      BarCase{"VA~VOL0", "OK", "mainVolumeBar", "mainVolumeCaption", 0, "VOL"},
                      BarCase{"VA~VOL0", "", "mainVolumeBar", "mainVolumeCaption", 0, "VOL"},
                      BarCase{"VA~SQL1", " 7", "subSquelchBar", "subSquelchCaption", 7, "SQL 7"},
                      BarCase{"VA~SQL0", "9", "mainSquelchBar", "mainSquelchCaption", 9, "SQL 9"},
                      BarCase{"VA~SQL0", "9.5", "mainSquelchBar", "mainSquelchCaption", 0, "SQL"},
                      BarCase{"VA~SQL0", "10", "mainSquelchBar", "mainSquelchCaption", 0, "SQL"},
                      BarCase{"VA~SQL1", "3abc", "subSquelchBar", "subSquelchCaption", 3, "SQL 3"},
                      BarCase{"VA~SQL1", "99999999999999999999999999", "subSquelchBar", "subSquelchCaption", 0, "SQL"}),
    [](const ::testing::TestParamInfo<BarCase>& info) {
        // Test names may hold only letters, digits and underscores, so the blanks, signs and
        // points in the replies cannot go in as they are.
        return vq::test::CaseName(std::string_view(info.param.command).substr(3), vq::test::Spelled(info.param.reply));
    });

// Starts from 20, because at a bar's starting value of 0 a dropped reply and a reset to zero would
// look the same.
TEST_F(TablesTest, OutOfRangeReplyKeepsTheBarsValue)
{
    open();
    feed("VA~VOL1", "20");
    feed("VA~VOL1", "31");
    EXPECT_EQ(find<QScrollBar>("subVolumeBar")->value(), 20);
    EXPECT_EQ(find<QLabel>("subVolumeCaption")->text(), QStringLiteral("VOL 20"));
    // The SUB reply left MAIN alone.
    EXPECT_EQ(find<QScrollBar>("mainVolumeBar")->value(), 0);
}

struct ListCase {
    const char* command;
    const char* reply;
    const char* list;
    int before;  // selected row before the reply (-1 none)
    int after;   // selected row after it (-1 none)
};

// Asks for the selection and not the current row, since a list can have a current row that is not
// selected. Gives -1 for no selection, as the cases do.
int SelectedRow(QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.command << " <- \"" << c.reply << "\""; }

class ListReplies : public TablesTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListReplies, SelectTheEntryWithoutSending)
{
    const ListCase& c = GetParam();
    open();
    auto* list = find<QListWidget>(c.list);
    if (c.before >= 0) {
        // Selecting the starting row queues lines as a user's choice would; they are cleared so
        // that the later check sees only what the reply caused.
        list->setCurrentRow(c.before);
        clearQueue();
    }
    feed(c.command, c.reply);
    EXPECT_EQ(SelectedRow(list), c.after);
    if (c.after < 0) {
        // A reply meaning "none" has to drop the current row as well as the highlight.
        EXPECT_EQ(list->currentRow(), -1);
    }
    EXPECT_TRUE(queued().empty());
    // The reply held back nothing after it: the user's next choice goes out.
    list->setCurrentRow(c.after == 0 ? 1 : 0);
    // Tone, DCS and train choices queue two lines and modes one, so the number is left open and
    // only the first line is checked.
    ASSERT_FALSE(queued().empty());
    EXPECT_EQ(queued()[0].rfind(c.command, 0), 0u) << queued()[0];
}

// Blanks around the word are ignored, but its case matters: "wfm" leaves the selection alone. Each
// side knows its own modes only, so WFM, valid on MAIN, changes nothing on SUB. An empty reply is
// ignored too.
INSTANTIATE_TEST_SUITE_P(
    Modes, ListReplies,
    ::testing::Values(ListCase{"VA~MOD0", "WFM", "mainModeList", -1, 1},
                      ListCase{"VA~MOD0", " USB ", "mainModeList", 0, 4},
                      ListCase{"VA~MOD0", "CW", "mainModeList", 2, 5}, ListCase{"VA~MOD0", "wfm", "mainModeList", 2, 2},
                      ListCase{"VA~MOD0", "", "mainModeList", 3, 3}, ListCase{"VA~MOD1", "WFM", "subModeList", 0, 0},
                      ListCase{"VA~MOD1", "AM", "subModeList", 0, 1}, ListCase{"VA~MOD1", "FM", "subModeList", -1, 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
        return vq::test::CaseName(std::string_view(info.param.command).substr(3), vq::test::Spelled(info.param.reply));
    });

// Tones count from 1, so 039 selects row 38, and 0 clears the selection. DCS and train numbers are
// the row itself, and for DCS -1 clears. Out of range numbers such as tone 040, DCS 104 or train
// 029 keep the selection, and so do numbers too long for an integer. Unlike the bars, a list wants
// the whole reply to be an integer: "12abc" and "5.5" are ignored, while "+2" and " 12 " are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ListReplies,
    ::testing::Values(ListCase{"VA~TSQ0", "001", "mainToneList", -1, 0},   // 67.0
                      ListCase{"VA~TSQ0", "039", "mainToneList", -1, 38},  // 250.3
                      ListCase{"VA~TSQ0", "0", "mainToneList", 5, -1},     // no tone
                      ListCase{"VA~TSQ1", "040", "subToneList", 5, 5}, ListCase{"VA~TSQ1", "-1", "subToneList", 5, 5},
                      ListCase{"VA~TSQ1", " 12 ", "subToneList", 5, 11},
                      ListCase{"VA~TSQ1", "+2", "subToneList", -1, 1}, ListCase{"VA~DCS0", "000", "mainDcsList", 7, 0},
                      ListCase{"VA~DCS1", "103", "subDcsList", -1, 103},  // 754
                      ListCase{"VA~DCS1", "104", "subDcsList", 3, 3}, ListCase{"VA~DCS0", "-1", "mainDcsList", 3, -1},
                      ListCase{"VA~DCS0", "-2", "mainDcsList", 3, 3}, ListCase{"VA~DCS0", "5.5", "mainDcsList", 3, 3},
                      ListCase{"VA~DCS0", "abc", "mainDcsList", 3, 3},
                      ListCase{"VA~DCS0", "12abc", "mainDcsList", 3, 3}, ListCase{"VA~DCS0", "", "mainDcsList", 3, 3},
                      ListCase{"VA~TRN1", "028", "subTrainList", -1, 28},  // JR(2280)
                      ListCase{"VA~TRN1", "029", "subTrainList", 4, 4},
                      ListCase{"VA~TRN0", "99999999999999999999999", "mainTrainList", 4, 4},
                      ListCase{"VA~TRN0", "-99999999999999999999999", "mainTrainList", 4, 4}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
        return vq::test::CaseName(std::string_view(info.param.command).substr(3), vq::test::Spelled(info.param.reply));
    });

TEST_F(TablesTest, ListReplyScrollsTheEntryIntoView)
{
    // The window has to be shown, as the position of an entry in the viewport means little before
    // the list is laid out.
    openShown();
    auto* list = find<QListWidget>("mainDcsList");
    feed("VA~DCS0", "100");
    const QRect item = list->visualItemRect(list->item(100));
    // Partly visible is enough; the exact scroll position is not fixed.
    EXPECT_TRUE(list->viewport()->rect().intersects(item));
}

TEST_F(TablesTest, SquelchTypeReplySelectsTheButtonAndSendsItBackOnlyWhenItChanges)
{
    open();
    struct Step {
        const char* command;
        const char* reply;
        const char* checked;  // button selected afterwards
        Lines sent;
    };
    // The steps build on each other, each starting from the button the one before it left
    // selected. Words are matched by case after trimming blanks, so "sq" and "NG" change nothing
    // and send nothing.
    const Step steps[] = {
        {"VA~ST0", "TSQ", "mainSquelchTsq", {"VA~ST0TSQ"}},  // nothing was selected
        {"VA~ST0", "SQ", "mainSquelchRtsq", {"VA~ST0SQ"}},   // RTSQ
        {"VA~ST0", "SQ", "mainSquelchRtsq", {}},             // already selected
        {"VA~ST0", "sq", "mainSquelchRtsq", {}},             // unknown word
        {"VA~ST0", " OFF ", "mainSquelchOff", {"VA~ST0OFF"}},
        {"VA~ST1", "TRAIN", "subSquelchTrain", {"VA~ST1TRAIN"}},
        {"VA~ST1", "NG", "subSquelchTrain", {}},
        {"VA~ST1", "DCS", "subSquelchDcs", {"VA~ST1DCS"}},
    };
    for (const Step& s : steps) {
        feed(s.command, s.reply);
        EXPECT_TRUE(find<QRadioButton>(s.checked)->isChecked()) << s.command << " " << s.reply;
        // Holds the lines of this step alone, with none left from the steps before.
        EXPECT_EQ(queued(), s.sent) << s.command << " " << s.reply;
    }
    // The other side kept its own button.
    EXPECT_TRUE(find<QRadioButton>("mainSquelchOff")->isChecked());
}

TEST_F(TablesTest, FrequencyReplyShowsTheLineAndEnablesTheBox)
{
    open();
    auto* main = find<QLineEdit>("mainFrequencyBox");
    auto* sub = find<QLineEdit>("subFrequencyBox");
    feed("VA~FR0", "145.500000");
    EXPECT_EQ(main->text(), QStringLiteral("145.500000"));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(sub->isEnabled());
    // A box keeps its placeholder and stays disabled until the first reply for its own side.
    EXPECT_EQ(sub->text(), QStringLiteral("   -SUB-"));
    // Shown as it came, blanks and all; odd bytes do no harm.
    feed("VA~FR1", "  0433.125 ");
    EXPECT_EQ(sub->text(), QStringLiteral("  0433.125 "));
    EXPECT_TRUE(sub->isEnabled());
    // These bytes are not valid UTF-8, so the test asks only that something is shown, not which
    // characters.
    feed("VA~FR1", std::string("\xff\xfe\x01", 3));
    EXPECT_FALSE(sub->text().isEmpty());
    feed("VA~FR0", "");
    EXPECT_EQ(main->text(), QString());
    // An empty reply clears the text but does not disable the box again.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(queued().empty());
}

// A frequency of 1 GHz and more is wider than the box at its own size: the whole text
// shows at a smaller size, where it used to scroll and hide its first digit.
TEST_F(TablesTest, FrequencyReplyShowsWholeAtAnyWidth)
{
    openShown();
    auto* main = find<FittingLineEdit>("mainFrequencyBox");
    const QRect place = main->geometry();
    struct Case {
        std::string reply;
        bool ownSize;
    };
    const Case cases[] = {
        {"145.500000", true}, {"1200.500000", false}, {"3299.999990", false}, {"0145.500000", false}, {"145.5", true}};
    for (const Case& c : cases) {
        feed("VA~FR0", c.reply);
        ASSERT_EQ(main->text(), QString::fromStdString(c.reply));
        EXPECT_LE(QFontMetrics(main->font()).horizontalAdvance(main->text()), main->textRoom()) << c.reply;
        EXPECT_EQ(main->font().pointSizeF() == 48.0, c.ownSize) << c.reply << " at " << main->font().pointSizeF();
        // The font adapts to the box, never the box to the text.
        EXPECT_EQ(main->geometry(), place);
    }
    // Up to the longest line the link takes, nothing of the reply is cut.
    const std::string huge(PanelLink::MaxLineBytes, '7');
    feed("VA~FR0", huge);
    // The box must not cap the length of its text, even when no font size could make it fit.
    EXPECT_EQ(main->text().size(), static_cast<qsizetype>(PanelLink::MaxLineBytes));
    EXPECT_EQ(main->cursorPosition(), 0) << "too long to fit: its beginning shows";
}

// What a user sees of a frequency box, read from the window's pixels: where the text goes
// (inside the frame), every glyph shows whole, the decimal point included.
struct BoxCase {
    const char* reply;
    int side;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << (c.side ? "SUB " : "MAIN ") << c.reply; }

class FrequencyBoxInk : public TablesTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(FrequencyBoxInk, EveryGlyphShowsInsideTheBox)
{
    const BoxCase c = GetParam();
    openShown();
    feed(c.side ? "VA~FR1" : "VA~FR0", c.reply);
    auto* box = find<FittingLineEdit>(c.side ? "subFrequencyBox" : "mainFrequencyBox");
    ASSERT_EQ(box->text(), QString::fromLatin1(c.reply));
    box->clearFocus();  // no cursor among the glyphs
    // Grabs the text area alone, so the frame is not counted as ink.
    const QImage pixels = box->grab(box->textArea()).toImage();
    EXPECT_TRUE(ShowsEveryGlyph(ScanInk(pixels), QString::fromLatin1(c.reply)));
}

// Covers both sides and frequencies below and above 1 GHz, the latter being the ones that need a
// smaller font.
INSTANTIATE_TEST_SUITE_P(Replies, FrequencyBoxInk,
                         ::testing::Values(BoxCase{"145.500000", 0}, BoxCase{"1240.125000", 1},
                                           BoxCase{"1240.000000", 0}, BoxCase{"3299.999990", 0},
                                           BoxCase{"3299.999990", 1}),
                         [](const auto& info) {
                             // The side is part of the name because 3299.999990 is tried on both
                             // sides and test names must be unique.
                             return vq::test::CaseName(info.param.side ? "Sub" : "Main",
                                                       vq::test::Spelled(info.param.reply));
                         });

// Traces the indicator through five replies: empty, X for a refused setting, a dot, empty, a dot.
// An ordinary reply toggles between dot and empty, and the first one after an X gives the dot.
TEST_F(TablesTest, SettingRepliesAreNotReadButNgIsMarked)
{
    open();
    auto* label4 = find<QLabel>("activityIndicator");
    const auto volume = find<QScrollBar>("mainVolumeBar")->value();

    // The command carries a value (side 0, volume 05), so the reply only acknowledges a setting
    // and must not be read as a volume.
    feed("VA~VOL005", "OK");
    EXPECT_EQ(find<QScrollBar>("mainVolumeBar")->value(), volume);
    EXPECT_EQ(label4->text(), QString());  // the echo's toggle, nothing more

    feed("VA~FW00145500000", "NG");
    EXPECT_EQ(label4->text(), QStringLiteral("X"));
    // The next echo puts the indicator back to work.
    feed("VA~FR0", "145.500000");
    EXPECT_EQ(label4->text(), QStringLiteral("."));

    // A query's reply is read, never marked.
    feed("VA~MOD0", "NG");
    EXPECT_EQ(label4->text(), QString());
    // Lower-case "ng" is not the refusal word, so the indicator just toggles.
    feed("VA~KEY5", "ng");
    EXPECT_EQ(label4->text(), QStringLiteral("."));
    EXPECT_TRUE(queued().empty());
}

}  // namespace
