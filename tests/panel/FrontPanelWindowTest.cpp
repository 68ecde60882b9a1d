// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettings.h"
#include "FittingLabel.h"
#include "InkScan.h"
#include "MenuCaption.h"
#include "PanelFixture.h"
#include "RefusalNote.h"

#include "AboutDialog.h"
#include "FrequencyFields.h"
#include "LinkDriver.h"
#include "PortStateLine.h"
#include "TextFit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

#include <set>

namespace {

using Commands = std::vector<std::string>;
using Names = std::set<std::string>;

// Object names of the twelve overlays. shownOverlays looks up this table, so an overlay that isn't
// listed here would never appear in the sets the tests compare, and showing it by mistake would go
// unnoticed.
const char* const kOverlayNames[] = {"leftKnobLowerRingDown",  "leftKnobUpperRingDown", "rightKnobLowerRingDown",
                                     "rightKnobUpperRingDown", "leftKnobLowerRingUp",   "leftKnobUpperRingUp",
                                     "rightKnobLowerRingUp",   "rightKnobUpperRingUp",  "leftKnobKey",
                                     "rightKnobKey",           "functionKey",           "monitorKey"};

// Helpers shared by the window tests. A test puts what it needs into AppSettings and the fixture's
// port flags first and calls open() afterwards, because the window reads its settings while it
// loads.
class FrontPanelWindowTest : public PanelFixture {
protected:
    // Collects the visible overlays into a set, so a comparison is exact in both directions and
    // independent of order: an extra overlay fails the test just as an absent one does.
    Names shownOverlays()
    {
        Names shown;
        for (const char* name : kOverlayNames)
            if (child<QWidget>(QString::fromLatin1(name))->isVisible())
                shown.insert(name);
        return shown;
    }
    QString field(int i) { return child<QLabel>(FrontPanelFrequencyName(i))->text(); }
    // A field's label may reach past the box that shows it; what is seen is the box, and
    // the label covers all of it.
    QRect seenRect(QLabel* f)
    {
        // The label's geometry is in its box's coordinates, hence the check against box->rect(),
        // while the returned geometry is in the coordinates of the box's own parent. For the two
        // frequency fields that gives (88, 168) and (88, 200).
        const QWidget* box = f->parentWidget();
        EXPECT_TRUE(f->geometry().contains(box->rect())) << "the label takes every click on its box";
        return box->geometry();
    }
    QAction* action(const char* name) { return child<QAction>(QString::fromLatin1(name)); }

    // One frequency poll by hand: the poll timer fills the slot, a tick sends it, the
    // receiver answers with bytes, a tick reads them.
    void answerPoll(const std::string& bytes)
    {
        // The echo is taken from pendingCommand, so the same helper answers whichever field's turn
        // it is. Polls alternate: after opening a port the first call answers VA~FR0 and fills
        // field 0, the second answers VA~FR1 and fills field 1, the third is field 0 again. The
        // caller supplies the CR LF that ends the reply.
        LinkEngine& engine = form->driver().engine();
        engine.pollTick();
        engine.tick();
        port->push(engine.link().pendingCommand + "\r\n" + bytes);
        engine.tick();
    }
};

// ---- Key map: presses on the picture ----

TEST_F(FrontPanelWindowTest, PressOnThePictureQueuesTheKeyUnderThePointer)
{
    struct Case {
        int column, row;
        const char* command;  // "" for none
    };
    // The first five rows pin the edges of one key: columns 64 and 95 and rows 309 and 328 still
    // belong to VA~KEY1, while column 63, column 96 and row 308 queue nothing. The point (160,
    // 200) lies on the frequency fields, which take the press without queuing a key.
    const Case cases[] = {
        {64, 309, "VA~KEY1"},  {95, 328, "VA~KEY1"},    {63, 309, ""},
        {64, 308, ""},         {96, 320, ""},           {200, 320, "VA~KEY."},
        {120, 360, "VA~KEY5"}, {230, 430, "VA~KEYVPM"}, {240, 315, "VA~KEYMAIN"},
        {160, 200, ""},        {300, 600, ""},
    };
    open();
    // The window stays open through the table, so each press is judged against a copy of the queue
    // taken just before it. Comparing the whole queue also catches a press that queues twice or
    // disturbs earlier entries.
    for (const Case& c : cases) {
        const Commands before = queued();
        click(c.column, c.row);
        Commands expected = before;
        // An empty command string means the queue must come out unchanged.
        if (*c.command)
            expected.push_back(c.command);
        EXPECT_EQ(queued(), expected) << c.column << "," << c.row;
    }
}

TEST_F(FrontPanelWindowTest, AnyButtonAndAnyModifierPressTheKey)
{
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
    };
    // Every row presses the same point, (120, 360), so the button and the modifiers are the only
    // things that vary.
    const Case cases[] = {{Qt::LeftButton, {}},
                          {Qt::RightButton, {}},
                          {Qt::MiddleButton, {}},
                          {Qt::LeftButton, Qt::ShiftModifier},
                          {Qt::LeftButton, Qt::ControlModifier},
                          {Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier}};
    open();
    for (const Case& c : cases)
        click(120, 360, c.button, c.mods);
    // The parentheses pick the vector constructor that takes a count and a value: six cases give
    // six copies of VA~KEY5.
    EXPECT_EQ(queued(), Commands(std::size(cases), "VA~KEY5"));
}

TEST_F(FrontPanelWindowTest, TwoPressesQueueTwiceInPressOrder)
{
    open();
    click(120, 360);  // 5
    click(120, 360);  // 5 again, at once: a double click still counts as two presses
    click(66, 350);   // 4
    EXPECT_EQ(queued(), (Commands{"VA~KEY5", "VA~KEY5", "VA~KEY4"}));
}

// ---- Overlays: moves over the picture ----

TEST_F(FrontPanelWindowTest, MovesShowTheOverlayUnderThePointerAndHideTheRest)
{
    // The moves are made in order and only the state after the last one is compared with shown. A
    // case with two moves therefore tests what the second does to an overlay the first has lit.
    struct Case {
        const char* what;
        std::vector<QPoint> moves;
        Names shown;
    };
    // Several points sit on borders. The box of leftKnobLowerRingDown starts at column 77, yet a
    // move to (77, 80) on the bare picture lights nothing, while (80, 71) lights both left rings.
    // Shifting a hit range by one pixel changes the result of these cases.
    const Case cases[] = {
        {"left knob, lower ring, left half", {{80, 80}}, {"leftKnobLowerRingDown"}},
        {"left knob, lower ring, right half", {{150, 80}}, {"leftKnobLowerRingUp"}},
        {"off every overlay hides all", {{80, 80}, {10, 10}}, {}},
        {"upper side key", {{15, 210}}, {"functionKey"}},
        {"lower side key", {{15, 320}}, {"monitorKey"}},
        {"left knob top", {{130, 20}}, {"leftKnobKey"}},
        {"right knob top", {{240, 20}}, {"rightKnobKey"}},
        {"right knob, upper ring, right half", {{280, 50}}, {"rightKnobUpperRingUp"}},
        {"the left edge of an overlay is outside it", {{77, 80}}, {}},
        {"row 71 across the left knob, left", {{80, 71}}, {"leftKnobLowerRingDown", "leftKnobUpperRingDown"}},
        {"row 71 across the left knob, right", {{150, 71}}, {"leftKnobLowerRingUp", "leftKnobUpperRingUp"}},
        {"column 187 in the upper rings", {{187, 50}}, {"leftKnobUpperRingUp", "rightKnobUpperRingDown"}},
        {"column 240 in the right lower ring", {{240, 90}}, {"rightKnobLowerRingDown", "rightKnobLowerRingUp"}},
        {"a key shows nothing", {{80, 80}, {120, 360}}, {}},
        // The shown overlay takes the moves over it: at column 77 the picture would hide it.
        {"moves inside a shown overlay change nothing", {{80, 80}, {77, 90}}, {"leftKnobLowerRingDown"}},
        {"leaving over the menu bar keeps it shown", {{15, 210}, {15, -5}}, {"functionKey"}},
        {"over the frequency field nothing changes", {{80, 80}, {100, 180}}, {"leftKnobLowerRingDown"}},
    };
    for (const Case& c : cases) {
        // Overlays stay lit until a later move changes them, so each case gets a new window and
        // first checks that nothing is shown. Reusing the window would carry the last case's
        // overlay into the next.
        open();
        EXPECT_EQ(shownOverlays(), Names{}) << "at open";
        for (const QPoint& p : c.moves)
            moveTo(p.x(), p.y());
        EXPECT_EQ(shownOverlays(), c.shown) << c.what;
        delete form.data();
    }
}

// ---- Dials and side keys: presses on shown overlays ----

TEST_F(FrontPanelWindowTest, PressOnEachShownOverlayQueuesItsCommand)
{
    struct Case {
        const char* overlay;
        QPoint at;
        const char* command;
    };
    // Each point lies inside one overlay only, away from the rows and columns where two light
    // together, so the queued command can be put down to that overlay.
    const Case cases[] = {
        {"leftKnobLowerRingDown", {100, 90}, "VA~DIAL0LD"},
        {"leftKnobUpperRingDown", {100, 50}, "VA~DIAL0UD"},
        {"rightKnobLowerRingDown", {210, 90}, "VA~DIAL1LD"},
        {"rightKnobUpperRingDown", {210, 50}, "VA~DIAL1UD"},
        {"leftKnobLowerRingUp", {160, 90}, "VA~DIAL0LU"},
        {"leftKnobUpperRingUp", {160, 50}, "VA~DIAL0UU"},
        {"rightKnobLowerRingUp", {265, 90}, "VA~DIAL1LU"},
        {"rightKnobUpperRingUp", {265, 50}, "VA~DIAL1UU"},
        {"leftKnobKey", {130, 20}, "VA~KEYL"},
        {"rightKnobKey", {240, 20}, "VA~KEYR"},
        {"functionKey", {15, 215}, "VA~KEYF"},
        {"monitorKey", {15, 320}, "VA~KEYMONI"},
    };
    open();
    for (const Case& c : cases) {
        // The move has to come before the click, because an overlay takes presses only while it is
        // shown. As one window serves all twelve cases, each move must also hide the overlay of
        // the case before.
        moveTo(c.at.x(), c.at.y());
        // Stops the test if the wrong overlay, or more than one, is lit; the command check below
        // would then say nothing about this overlay.
        ASSERT_EQ(shownOverlays(), Names{c.overlay});
        const Commands before = queued();
        click(c.at.x(), c.at.y());
        Commands expected = before;
        expected.push_back(c.command);
        EXPECT_EQ(queued(), expected) << c.overlay;
        EXPECT_EQ(shownOverlays(), Names{c.overlay}) << "a press leaves the overlay shown";
    }
}

TEST_F(FrontPanelWindowTest, OverlayPressIgnoresButtonModifiersAndRepeats)
{
    open();
    // One move is enough for three presses, since a press leaves the overlay shown. The monitorKey
    // box covers columns 0 to 30 and rows 296 to 343, so (15, 320), (20, 330) and (5, 300) all
    // land on it.
    moveTo(15, 320);
    click(15, 320, Qt::RightButton);
    click(20, 330, Qt::LeftButton, Qt::ShiftModifier);
    click(5, 300, Qt::MiddleButton);
    EXPECT_EQ(queued(), Commands(3, "VA~KEYMONI"));
}

TEST_F(FrontPanelWindowTest, PressOnAKnobBeforeAnyMoveReachesThePictureAndQueuesNothing)
{
    open();
    // The clicks go straight to the picture widget. The same three points queue VA~DIAL0LD,
    // VA~KEYL and VA~KEYF once their overlays are lit, so it is the overlays that send those
    // commands and not the picture's key map.
    QWidget* picture = child<QWidget>(QStringLiteral("panelPicture"));
    for (const QPoint p : {QPoint(100, 90), QPoint(130, 20), QPoint(15, 215)})
        QTest::mouseClick(picture, Qt::LeftButton, {}, p);
    EXPECT_EQ(queued(), Commands{});
    EXPECT_EQ(shownOverlays(), Names{});
}

TEST_F(FrontPanelWindowTest, OnTheOnePixelOverlapOnlyTheTopOverlayTakesThePress)
{
    open();
    moveTo(80, 71);
    // Both overlays must be lit before the click, or a single queued command would not show that
    // one of them won the press over the other.
    ASSERT_EQ(shownOverlays(), (Names{"leftKnobLowerRingDown", "leftKnobUpperRingDown"}));
    click(80, 71);
    EXPECT_EQ(queued(), Commands{"VA~DIAL0LD"});
}

// ---- Window ----

TEST_F(FrontPanelWindowTest, PictureFieldsOverlaysAndMenusAreWhereAUserExpectsThem)
{
    open();
    EXPECT_EQ(form->objectName(), QStringLiteral("FrontPanelWindow"));
    // No port chosen yet: the caption says so, and where to choose one.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VQ-R30 — no port chosen: pick one in Settings → COM port"));
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(form->windowIcon().isNull());
    // The central widget is 2 pixels narrower and 4 pixels lower than the 318 by 629 picture it
    // holds, so the picture's last columns and rows are cut off by its parent.
    EXPECT_EQ(form->centralWidget()->size(), QSize(316, 625));
    EXPECT_EQ(form->centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(25, 62));

    auto* picture = child<QLabel>(QStringLiteral("panelPicture"));
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 318, 629));
    EXPECT_EQ(picture->pixmap().size(), QSize(318, 629));
    for (int i = 0; i < 2; ++i) {
        QLabel* f = child<QLabel>(FrontPanelFrequencyName(i));
        // Each field is 33 rows high but they are placed 32 apart: the first covers rows 168 to
        // 200, the second 200 to 232. They share row 200, which matters wherever the fields'
        // pixels are read.
        EXPECT_EQ(seenRect(f), QRect(88, 168 + 32 * i, 161, 33));
        EXPECT_EQ(f->text(), QString());
        EXPECT_EQ(f->palette().color(QPalette::Window), QColor(142, 138, 97));
        EXPECT_EQ(f->font().pointSize(), 24);
        EXPECT_EQ(f->font().family(), QString::fromUtf8("ＭＳ ゴシック"));
        // The fields lie above every overlay.
        EXPECT_EQ(form->centralWidget()->childAt(100, 180 + 32 * i), f);
    }
    struct Geometry {
        const char* name;
        QRect rect;
    };
    // These samples show that neighbours meet without a gap: rightKnobLowerRingDown starts at
    // column 187 and is 53 wide, so it ends at 239, and rightKnobUpperRingUp begins at 240. The
    // lower ring's row 71 likewise follows the upper ring's rows 32 to 70.
    for (const Geometry& g :
         {Geometry{"leftKnobLowerRingDown", {77, 71, 55, 39}}, Geometry{"rightKnobLowerRingDown", {187, 71, 53, 39}},
          Geometry{"rightKnobUpperRingUp", {240, 32, 55, 39}}, Geometry{"rightKnobKey", {219, 10, 45, 22}},
          Geometry{"monitorKey", {0, 296, 31, 48}}}) {
        auto* overlay = child<QLabel>(QString::fromLatin1(g.name));
        EXPECT_EQ(overlay->geometry(), g.rect) << g.name;
        overlay->show();  // drawn when first lit
        EXPECT_EQ(overlay->pixmap().size(), g.rect.size()) << g.name;
        overlay->hide();
    }

    // The menus are compared as whole lists in order, so adding, moving or renaming an entry fails
    // here and the expected list has to change along with the menu.
    QStringList bar;
    for (QAction* a : form->menuBar()->actions())
        bar << MenuCaption(a);
    EXPECT_EQ(bar, (QStringList{"Panel operation", "Tables", "Settings", "Help"}));
    // This entry stands for the window that is already open, so it is disabled, while the one for
    // the other window can be chosen.
    EXPECT_FALSE(action("FrontPanel")->isEnabled());
    EXPECT_TRUE(action("Tables")->isEnabled());

    QStringList settings;
    for (QAction* a : action("Settings")->menu()->actions())
        settings << MenuCaption(a);
    EXPECT_EQ(settings,
              (QStringList{"COM port", "Freq. Read suspend", "", "Port devices…", "Export presets…", "Import presets…",
                           "", "Network control (rigctl, port 4532)", "Web panel…", "", "Frequency list…"}));
    // The port entries must run from COM1 to COM16 in numeric order, and each must be checkable,
    // because the check mark is how the menu shows the open port.
    QStringList ports;
    for (QAction* a : action("Port")->menu()->actions()) {
        ports << a->text();
        EXPECT_TRUE(a->isCheckable());
    }
    QStringList expectedPorts;
    for (int i = 1; i <= 16; ++i)
        expectedPorts << QStringLiteral("COM%1").arg(i);
    EXPECT_EQ(ports, expectedPorts);
    // Compared by action pointer, which fixes both the order and the fact that the menu holds
    // these two entries and no others.
    EXPECT_EQ(action("Help")->menu()->actions(), (QList<QAction*>{action("Version"), action("LineLog")}));
    EXPECT_EQ(MenuCaption(action("LineLog")), QStringLiteral("Line log"));
    EXPECT_EQ(MenuCaption(action("Version")), QStringLiteral("Version"));
}

TEST_F(FrontPanelWindowTest, EveryResizeIsUndoneAndMaximizeIsNotOffered)
{
    open();
    const QSize windowSize = form->size();
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The last size equals the central widget's own. It is still wrong for the window, which has
    // the menu bar to hold as well, and so must be undone like the larger and the smaller one.
    for (const QSize s : {QSize(800, 900), QSize(100, 100), QSize(316, 625)}) {
        form->resize(s);
        EXPECT_EQ(form->size(), windowSize);
        EXPECT_EQ(form->centralWidget()->size(), QSize(316, 625));
    }
    // Minimizing and restoring must not end in another size either, as the window goes through
    // state changes here that no plain resize call makes.
    form->showMinimized();
    form->showNormal();
    EXPECT_EQ(form->centralWidget()->size(), QSize(316, 625));
    EXPECT_EQ(form->size(), windowSize);
}

// ---- The port's state on the picture ----

// All the words of the line are seen: its lines hold every word in order, each line
// within its width, all of them within its height, no ink cut at its edges, the line on
// the picture; and unless told, no word broken inside.
void ExpectWholeWords(QWidget* client, const PortStateLine* line, bool wordsWhole = true)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(line->isVisible());
    EXPECT_TRUE(client->rect().contains(line->geometry()));
    // The room for text is the contents rectangle, so the line's margins count neither towards the
    // width nor towards the height checked below.
    const QRect room = line->contentsRect();
    const QFontMetrics metrics(line->font());
    const QStringList lines = line->shownLines();
    const QStringList words = line->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Spaces are removed on both sides, so it makes no difference where the text was wrapped:
    // "waiting for" and "the receiver" on two lines compare as "waitingforthereceiver". A dropped,
    // doubled or reordered word still fails. Words split across lines pass here and are caught in
    // the loop below.
    EXPECT_EQ(lines.join(wordsWhole ? QStringLiteral(" ") : QString()).remove(QLatin1Char(' ')), words.join(QString()))
        << "every word, in order";
    for (const QString& shown : lines) {
        EXPECT_LE(metrics.horizontalAdvance(shown), room.width()) << shown.toStdString();
        // A shown piece must equal one of the text's own words. Half of a split word matches none
        // of them, unless the caller has allowed splitting by passing false.
        if (wordsWhole) {
            for (const QString& word : shown.split(QLatin1Char(' ')))
                EXPECT_TRUE(words.contains(word)) << "broken: " << word.toStdString();
        }
    }
    EXPECT_LE(lines.size() * metrics.lineSpacing(), room.height()) << line->text().toStdString();
    // The pixels come from the parent widget and not from the line alone, so they show the line as
    // it appears on the picture. Font metrics give advances, and a glyph's ink can reach past its
    // advance; the edge test covers that.
    const InkScan ink = ScanInk(client->grab(line->geometry()).toImage());
    EXPECT_FALSE(ink.ink.isEmpty());
    EXPECT_FALSE(ink.touchesEdge()) << line->text().toStdString();
}

TEST_F(FrontPanelWindowTest, ThePortStateShowsOnThePictureInTheTitlesWordsWhole)
{
    open();
    auto* line = child<PortStateLine>(QStringLiteral("portStateLine"));
    ASSERT_NE(line, nullptr);
    const QString caption = QStringLiteral("VQ-R30 — ");
    // No port chosen, the port open, its device pulled: the line says what the title
    // says after the caption, and nothing while the link talks.
    ASSERT_TRUE(form->windowTitle().startsWith(caption));
    EXPECT_EQ(line->text(), QStringLiteral("no port chosen: pick one in Settings → COM port"));
    EXPECT_EQ(form->windowTitle(), caption + line->text());
    ExpectWholeWords(form->centralWidget(), line);

    // The index into portEntries is the COM number: entry 16 opens COM16, the port named in the
    // waiting text below.
    form->menus()->portEntries[16]->trigger();
    ASSERT_TRUE(port && port->opened);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VQ-R30"));
    EXPECT_FALSE(line->isVisible());

    port->vanish();
    EXPECT_EQ(line->text(), QStringLiteral("waiting for the receiver on COM16…"));
    EXPECT_EQ(form->windowTitle(), caption + line->text());
    ExpectWholeWords(form->centralWidget(), line);
    // Over the grille, clear of every key: a press there still reaches the picture.
    EXPECT_EQ(form->centralWidget()->childAt(line->geometry().center()), child<QLabel>(QStringLiteral("panelPicture")));
}

TEST_F(FrontPanelWindowTest, LongerPortStatesWrapBetweenWordsAndShrinkRatherThanCut)
{
    open();
    auto* line = child<PortStateLine>(QStringLiteral("portStateLine"));
    ASSERT_NE(line, nullptr);
    // Taken while the first, short state is shown, as the size that short states must come back to
    // after the long ones have shrunk the font.
    const qreal normal = line->font().pointSizeF();
    const struct {
        const char* state;
        bool wordsWhole;  // false: a word too long for the grille at any readable size
    } cases[] = {
        {"the receiver on COM16 does not answer", true},
        {"COM3 (tcp://shack-pi.example.org:3001): the server speaks Telnet; use rfc2217://shack-pi.example.org:3001",
         true},
        {"waiting for COM1: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K4DQX-if00-port0-and-a-longer-tail-still "
         "now holds that name",
         false},
    };
    for (const auto& c : cases) {
        line->showState(QString::fromUtf8(c.state));
        EXPECT_EQ(line->text(), QString::fromUtf8(c.state));
        ExpectWholeWords(form->centralWidget(), line, c.wordsWhole);
    }
    // Shown right after the longest state. Fitting must start again from the normal size each
    // time; starting from the last shrunken size would leave this text small.
    line->showState(QStringLiteral("waiting for the receiver on COM1…"));
    EXPECT_EQ(line->font().pointSizeF(), normal) << "a short state keeps the font";
    // An empty state hides the line altogether, which is how it looks while a port is open and the
    // link talks.
    line->showState(QString());
    EXPECT_FALSE(line->isVisible());
}

// ---- Load steps ----

TEST_F(FrontPanelWindowTest, LoadSetsWinModeAndThePollingMark)
{
    struct Case {
        const char* frqPoling;
        bool checked;
    };
    // The check mark means that polling is suspended, so it is the reverse of the setting: "0" and
    // an empty value check it, "1" and also "2" leave it unchecked.
    for (const Case& c : {Case{"0", true}, Case{"1", false}, Case{"2", false}, Case{"", true}}) {
        AppSettings.setDefaults();
        // Set to the other window on purpose: loading the panel must overwrite it, and with the
        // panel's own value already there the check below would prove nothing.
        AppSettings.windowKind = WindowKind::Tables;
        AppSettings.polling = SettingsValue<PollingSwitch>::FromText(c.frqPoling);
        open();
        EXPECT_EQ(*AppSettings.windowKind, WindowKind::FrontPanel);
        EXPECT_TRUE(action("SuspendPolling")->isCheckable());
        EXPECT_EQ(action("SuspendPolling")->isChecked(), c.checked) << "FrqPoling=" << c.frqPoling;
        delete form.data();
    }
}

TEST_F(FrontPanelWindowTest, LoadOpensTheSavedPort)
{
    struct Case {
        const char* comPort;
        bool fails;
        int checked;        // COM entry checked after load, 0 none
        int opened;         // port number opened, 0 none
        const char* after;  // ComPort after load
        size_t messages;
    };
    // Two rows end with a setting other than the one they began with. "2.5" opens port 2 and is
    // rewritten as "2". "3" with a failing port opens nothing, clears the setting, leaves no entry
    // checked and gives one message.
    const Case cases[] = {
        {"", false, 0, 0, "", 0},     {"0", false, 0, 0, "0", 0}, {"3", false, 3, 3, "3", 0},
        {"2.5", false, 2, 2, "2", 0}, {"3", true, 0, 0, "", 1},
    };
    for (const Case& c : cases) {
        AppSettings.setDefaults();
        AppSettings.comPort = SettingsValue<PortChoice>::FromText(c.comPort);
        // The port flag and the message list outlive a case, so both are set again before open();
        // a message left from an earlier case would spoil the count.
        portFails = c.fails;
        messages.clear();
        open();
        SCOPED_TRACE(std::string("ComPort=") + c.comPort + (c.fails ? " failing" : ""));
        for (int i = 1; i <= 16; ++i)
            EXPECT_EQ(child<QAction>(QStringLiteral("COM_%1").arg(i))->isChecked(), i == c.checked) << i;
        // The port object exists after load even if no port was chosen or opening failed, so
        // isOpen() is what tells the cases apart.
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->isOpen(), c.opened > 0);
        if (c.opened) {
            EXPECT_EQ(port->number, c.opened);
            EXPECT_EQ(port->line, ParseLineSettings("57600,N,8,1"));
        }
        // Both timers run exactly when a port is open. Their intervals are in milliseconds: a tick
        // every 200, a poll every 500.
        EXPECT_EQ(form->driver().tickTimer().isActive(), c.opened > 0);
        EXPECT_EQ(form->driver().pollTimer().isActive(), c.opened > 0);
        if (c.opened) {
            EXPECT_EQ(form->driver().tickTimer().interval(), 200);
            EXPECT_EQ(form->driver().pollTimer().interval(), 500);
        }
        EXPECT_EQ(AppSettings.comPort.text(), c.after);
        // An ASSERT, because the next lines read messages[0], which an empty list does not have.
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages[0], QString::fromUtf8(kPortUnusableMessage));
        }
        delete form.data();
    }
}

// ---- Menus ----

TEST_F(FrontPanelWindowTest, PortMenuOpensThePickedPortAndReopeningBlanksTheFields)
{
    AppSettings.comPort = PortChoice::Port(1);
    open();
    // With both timers stopped, the engine moves only when answerPoll drives it, so no tick of its
    // own can fall between the steps.
    form->driver().tickTimer().stop();
    form->driver().pollTimer().stop();
    answerPoll("145.500000\r\n");
    ASSERT_EQ(field(0), QStringLiteral("145.500000"));
    // Left waiting in the queue on purpose, so that the last check can show that choosing another
    // port discards it.
    form->driver().addCommand("VA~KEY5");

    action("COM_4")->trigger();
    EXPECT_EQ(port->number, 4);
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(4));
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(child<QAction>(QStringLiteral("COM_%1").arg(i))->isChecked(), i == 4) << i;
    // Picking another port writes "." into both fields. That differs from the first open at load,
    // after which they are empty until a reply arrives.
    EXPECT_EQ(field(0), QStringLiteral("."));
    EXPECT_EQ(field(1), QStringLiteral("."));
    EXPECT_EQ(queued(), Commands{}) << "a reopen drops what was queued";
}

TEST_F(FrontPanelWindowTest, FreqReadSuspendTogglesPolling)
{
    struct Case {
        const char* before;
        const char* after;
        bool checked;
    };
    // Any value other than "0" counts as polling here: "7" toggles to "0" and becomes checked,
    // just as "1" does. Toggling back from "0" writes "1".
    for (const Case& c : {Case{"1", "0", true}, Case{"0", "1", false}, Case{"7", "0", true}}) {
        AppSettings.setDefaults();
        AppSettings.polling = SettingsValue<PollingSwitch>::FromText(c.before);
        open();
        action("SuspendPolling")->trigger();
        EXPECT_EQ(AppSettings.polling.text(), c.after) << c.before;
        EXPECT_EQ(action("SuspendPolling")->isChecked(), c.checked) << c.before;
        delete form.data();
    }
}

TEST_F(FrontPanelWindowTest, TablesAsksForTheTablesWindowAndPanelOperationDoesNothing)
{
    open();
    QSignalSpy spy(form.data(), &FrontPanelWindow::switchRequested);
    action("Tables")->trigger();
    // Stops here if nothing was emitted, since the next line reads the arguments of the first
    // emission.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    action("FrontPanel")->trigger();  // disabled: no effect
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(FrontPanelWindowTest, VersionOpensTheAboutBoxModally)
{
    open();
    // The box lives only while shown: look at it from inside its own event loop.
    QString name;
    QWidget* opener = nullptr;
    bool modal = false;
    // Queued before the trigger, because trigger() does not return until the box is closed. The
    // zero timer fires inside the box's own event loop. Should no modal box be up by then, name
    // stays empty and the checks at the end fail. The variables captured by reference outlive the
    // call.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        name = box->objectName();
        opener = box->parentWidget();
        modal = box->isModal();
        if (auto* about = qobject_cast<AboutDialog*>(box))
            about->reject();
    });
    action("Version")->trigger();  // returns once the box is closed
    EXPECT_EQ(name, QStringLiteral("AboutDialog"));
    EXPECT_EQ(opener, form.data());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(modal);
}

// ---- Replies ----

TEST_F(FrontPanelWindowTest, FrequencyRepliesAreShownAsReceived)
{
    AppSettings.comPort = PortChoice::Port(1);
    open();
    form->driver().tickTimer().stop();
    form->driver().pollTimer().stop();

    // The spaces around the number must reach the field: only the line ending is taken off the
    // reply.
    answerPoll("  145.500000 \r\n");
    EXPECT_EQ(port->lines().back(), "VA~FR0");
    EXPECT_EQ(field(0), QStringLiteral("  145.500000 "));
    EXPECT_EQ(field(1), QString());

    answerPoll("0430.125000\r\n");
    EXPECT_EQ(port->lines().back(), "VA~FR1");
    EXPECT_EQ(field(1), QStringLiteral("0430.125000"));

    // Any byte shows as a character; markup stays text.
    answerPoll(std::string("<b>\xB5\x01 ", 6) + "\r\n");
    EXPECT_EQ(field(0), QString::fromLatin1("<b>\xB5\x01 ", 6));
    EXPECT_EQ(child<QLabel>(QStringLiteral("mainFrequency"))->textFormat(), Qt::PlainText);

    // This is the fourth poll and so belongs to field 1. Field 0 keeps the text of the third,
    // which shows that an empty reply clears only the field it answers.
    answerPoll("\r\n");
    EXPECT_EQ(field(1), QString()) << "an empty reply empties the field";
    EXPECT_EQ(field(0), QString::fromLatin1("<b>\xB5\x01 ", 6));
}

TEST_F(FrontPanelWindowTest, RepliesToKeysChangeNeitherField)
{
    AppSettings.comPort = PortChoice::Port(1);
    // With polling suspended, the keys are the only commands that pass through the engine in this
    // test.
    AppSettings.polling = PollingSwitch::Suspended;
    open();
    form->driver().tickTimer().stop();
    form->driver().pollTimer().stop();
    LinkEngine& engine = form->driver().engine();

    for (const std::string key : {"VA~KEY5", "VA~DIAL0UU", "VA~KEYMONI", "VA~KEY."}) {
        form->driver().addCommand(key);
        // A key needs one tick more than a poll: the first moves it from the queue to the slot,
        // the second sends it. Only then is it the pending command that the pushed echo must
        // match.
        engine.tick();  // queue -> slot
        engine.tick();  // sent
        ASSERT_EQ(engine.link().pendingCommand, key);
        // The reply looks just like a frequency. What decides whether a field changes is the
        // command that was answered, not the shape of the reply.
        port->push(key + "\r\n145.500000\r\n");
        engine.tick();
        EXPECT_EQ(engine.link().linkState, LinkState::Idle) << key << ": the reply was taken";
    }
    EXPECT_EQ(field(0), QString());
    EXPECT_EQ(field(1), QString());
}

// ---- Close steps ----

TEST_F(FrontPanelWindowTest, CloseClosesThePortStopsTheTimersAndSavesTheSettings)
{
    AppSettings.comPort = PortChoice::Port(3);
    AppSettings.polling = PollingSwitch::Suspended;
    // Loading the panel changes this setting, so the saved file must hold WinMode=1 and not the
    // value given here.
    AppSettings.windowKind = WindowKind::Tables;
    open();
    FakeSerialPort* p = port;
    ASSERT_TRUE(p->isOpen());
    // Qt deletes a window marked WA_DeleteOnClose through the event loop, later than close()
    // itself. No events are processed before the timer checks, so form can still be read there.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(p->isOpen());
    EXPECT_FALSE(form->driver().tickTimer().isActive());
    EXPECT_FALSE(form->driver().pollTimer().isActive());
    QFile file(QString::fromStdString(settingsPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file is read as raw bytes, so the CR LF line ends are part of what is checked.
    // PollingSwitch::Suspended is written as FrqPoling=0.
    EXPECT_TRUE(text.contains("ComPort=3\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("FrqPoling=0\r\n"));
    EXPECT_TRUE(text.contains("WinMode=1\r\n"));
}

TEST_F(FrontPanelWindowTest, AFailedSaveDoesNotKeepTheWindowOpen)
{
    // The folder in this path is not there, so writing the settings fails. Closing must succeed
    // all the same and leave no file behind.
    settingsPath = dir.filePath(QStringLiteral("missing-folder/r30rmtpad.ini")).toStdString();
    open();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
}

// A frequency of 1 GHz and more is wider than the field at its own size: the whole text
// shows at a smaller size instead of losing a digit.
TEST_F(FrontPanelWindowTest, FrequencyFieldsShowTheWholeReply)
{
    AppSettings.comPort = PortChoice::Port(1);
    open();
    auto* f = child<QLabel>(QStringLiteral("mainFrequency"));
    struct Case {
        const char* reply;
        bool ownSize;
    };
    // The sizes go down and come back: after three wide values, "433.125000" must return to 24
    // points, so a shrunken font may not stick.
    for (const Case& c : {Case{"145.500000", true}, Case{"1200.500000", false}, Case{"1240.125000", false},
                          Case{"3299.999990", false}, Case{"433.125000", true}}) {
        answerPoll(std::string(c.reply) + "\r\n");
        // Polls alternate between the fields. Without this one, the next case's reply would go to
        // the other field and field(0) would keep the old text.
        answerPoll("433.125000\r\n");  // the other side's poll
        ASSERT_EQ(field(0), QString::fromLatin1(c.reply));
        EXPECT_LE(TextWidth(f->font(), f->text(), TextFit::Ink), f->contentsRect().width()) << c.reply;
        // The two sides must agree: exactly 24 points where ownSize is true, any other size where
        // it is false.
        EXPECT_EQ(f->font().pointSizeF() == 24.0, c.ownSize) << c.reply << " at " << f->font().pointSizeF();
        EXPECT_EQ(seenRect(f), QRect(88, 168, 161, 33)) << "the field keeps its place and size";
    }
}

// What a user sees of a frequency field, read from the window's pixels. The SUB field
// covers the MAIN field's last row.
struct FieldCase {
    // The reply text without its line ending; the test adds that when it answers the poll.
    const char* reply;
    // 0 is the MAIN field and 1 the SUB field, the same numbers that field() takes.
    int side;
};

// GoogleTest finds this overload through the parameter's type and prints the case readably in
// failure messages, in place of the struct's raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << (c.side ? "SUB " : "MAIN ") << c.reply; }

class FrequencyFieldInk : public FrontPanelWindowTest, public ::testing::WithParamInterface<FieldCase> {};

// At the field's own size and at the smaller sizes of 1 GHz and more, no glyph is cut at an
// edge and the decimal point shows between the digit groups.
TEST_P(FrequencyFieldInk, EveryGlyphShowsInsideTheField)
{
    const FieldCase c = GetParam();
    AppSettings.comPort = PortChoice::Port(1);
    open();
    // Both polls carry the same reply, so both fields hold the text whichever side the case
    // examines.
    answerPoll(std::string(c.reply) + "\r\n");
    answerPoll(std::string(c.reply) + "\r\n");
    ASSERT_EQ(field(0), QString::fromLatin1(c.reply));
    ASSERT_EQ(field(1), QString::fromLatin1(c.reply));
    // MAIN is read 32 rows high, not 33: it starts at row 168 and the SUB field covers row 200.
    // Including that row would bring the other field's pixels into the scan.
    const QRect seen = c.side == 0 ? QRect(88, 168, 161, 32) : QRect(88, 200, 161, 33);
    // Taken from the central widget, so whatever lies over the field is in the image as well;
    // grabbing the label alone would hide such an overlap.
    const QImage pixels = form->centralWidget()->grab(seen).toImage();
    EXPECT_TRUE(ShowsEveryGlyph(ScanInk(pixels), QString::fromLatin1(c.reply)));
}

INSTANTIATE_TEST_SUITE_P(Replies, FrequencyFieldInk,
                         ::testing::Values(FieldCase{"145.500000", 0}, FieldCase{"145.500000", 1},
                                           FieldCase{"1200.500000", 0}, FieldCase{"1200.500000", 1},
                                           FieldCase{"3299.999990", 0}, FieldCase{"3299.999990", 1}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. The replies contain a decimal point and each appears
                             // once per side, so the name is built from the side and a spelled
                             // form of the reply.
                             return vq::test::CaseName(info.param.side ? "Sub" : "Main",
                                                       vq::test::Spelled(info.param.reply));
                         });

// Measuring a text's ink loads the font's glyphs, for the frequencies a large CJK font's:
// a window that measured before it showed would reach the screen that much later.
TEST(FrequencyFieldStart, InkIsMeasuredOnlyOnceTheWindowIsShown)
{
    // A plain widget without the panel fixture. The window is on the stack and owns the box, which
    // owns the label, so both go with it.
    QWidget window;
    auto* box = new QWidget(&window);
    box->setGeometry(0, 0, 161, 33);
    auto* field = new FittingLabel(box);
    field->setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    // This text is too wide for the 161 pixel box at 24 points. A size still at 24 therefore shows
    // that fitting has not happened yet, not that there was nothing to fit.
    field->showText(QStringLiteral("3299.999990"));
    EXPECT_EQ(field->font().pointSizeF(), 24.0) << "fitted before the window showed";
    EXPECT_EQ(field->geometry(), QRect(0, 0, 161, 33)) << "the whole box takes clicks meanwhile";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets events that were queued when the window was shown run before the size is read.
    QCoreApplication::processEvents();
    EXPECT_LT(field->font().pointSizeF(), 24.0);
    EXPECT_LE(TextWidth(field->font(), field->text(), TextFit::Ink), field->contentsRect().width());
}

TEST_F(FrontPanelWindowTest, FrequencyCanBeSelectedAndCopiedButNotChanged)
{
    AppSettings.comPort = PortChoice::Port(1);
    open();
    answerPoll("1200.500000\r\n");
    auto* f = child<QLabel>(QStringLiteral("mainFrequency"));
    // Typing goes to the widget with the focus, so the click and the focus check come first;
    // without the focus, unchanged text would prove little.
    QTest::mouseClick(f, Qt::LeftButton);
    EXPECT_TRUE(f->hasFocus());
    QTest::keyClicks(f, QStringLiteral("99"));
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), QStringLiteral("1200.500000"));
    // Select all and copy are tried with the keyboard, and both must give the whole text although
    // the font has shrunk to fit it.
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->selectedText(), QStringLiteral("1200.500000"));
    QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1200.500000"));
    // A poll bringing the same text keeps the selection for the next copy.
    answerPoll("433.125000\r\n");
    // The poll before this one went to the SUB field, so this one reaches MAIN again with the text
    // it already shows. Setting the text afresh would drop the selection.
    answerPoll("1200.500000\r\n");
    EXPECT_EQ(f->selectedText(), QStringLiteral("1200.500000"));
    EXPECT_TRUE(queued().empty()) << "typing into the field sends nothing";
}

// A key the receiver turns down ("NG") is said over the display for a few seconds, with no
// hover and no box to close.
TEST_F(FrontPanelWindowTest, RefusedKeyIsSaidOverTheDisplay)
{
    AppSettings.comPort = PortChoice::Port(1);
    open();
    form->driver().tickTimer().stop();
    form->driver().pollTimer().stop();
    // Looks the notes up anew at each call and counts only visible ones, as a note may still exist
    // as a hidden child after its time is over.
    const auto shownNotes = [this] {
        std::vector<RefusalNote*> shown;
        for (RefusalNote* note : form->findChildren<RefusalNote*>(QStringLiteral("refusalNote")))
            if (note->isVisible())
                shown.push_back(note);
        return shown;
    };
    // The link reports each transaction's reply as it reads it.
    emit form->driver().replyReceived("VA~KEY5", "OK");
    EXPECT_TRUE(shownNotes().empty()) << "a key taken says nothing";

    emit form->driver().replyReceived("VA~KEY12", "NG");
    const std::vector<RefusalNote*> notes = shownNotes();
    ASSERT_EQ(notes.size(), 1u);
    RefusalNote* note = notes[0];
    EXPECT_EQ(note->text(), QStringLiteral("The receiver refused key 12 (NG)"));
    const QWidget* display = child<QWidget>(QStringLiteral("subFrequencyBox"));
    // A strip 4 pixels high along the bottom of the SUB box, in the window's coordinates. A y
    // equal to the box's height is the first row below it, so the note has to reach that strip to
    // count as being under the display.
    const QRect under(display->mapTo(form, QPoint(0, display->height())), QSize(display->width(), 4));
    EXPECT_TRUE(note->geometry().intersects(under)) << "just under the display";
    EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(note->geometry()));
    // The note must be at least as wide as its text, so no part of the sentence is cut off at the
    // sides.
    EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(note->text()));
    // In the window's own pixels, on its own paper.
    const QImage shot = form->grab().toImage();
    const QRgb paper = note->palette().color(QPalette::ToolTipBase).rgb();
    // Two pixels in from the left edge at mid-height, the spot must show the note's background
    // colour. Read from the window's image, it proves that the note is drawn inside the window and
    // that nothing covers it there.
    EXPECT_EQ(shot.pixel(note->geometry().left() + 2, note->geometry().center().y()), paper);

    ASSERT_TRUE(note->hideTimer().isActive());
    EXPECT_EQ(note->hideTimer().interval(), FrontPanelWindow::kRefusalNoteMs);
    // Fires the timer's signal at once, so the test need not wait out the interval.
    // QTimer::timeout is a private signal that outside code cannot emit, hence the call by name.
    QMetaObject::invokeMethod(&note->hideTimer(), "timeout");
    EXPECT_TRUE(shownNotes().empty());
}

}  // namespace
