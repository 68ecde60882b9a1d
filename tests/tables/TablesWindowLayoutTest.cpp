// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window as it opens: where everything sits, what it says, the lists, the
// menus, the load state, and what closing leaves behind.
#include "AppSettings.h"
#include "CaptionFrame.h"
#include "MenuCaption.h"
#include "SettingsStore.h"
#include "TablesFixture.h"
#include "Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <fstream>

namespace {

// Opens the tables window through TablesTest and compares its widgets, found by object name, with
// tables of expected places, captions, colours and list entries. Tests that depend on focus,
// clicks or painting show the window first; the others only open it. The fixture's open stops the
// timers, so replies and poll steps happen only when a test runs them by hand. The later tests set
// the stored settings before opening, trigger menu actions, and read back the file that closing
// writes.
struct Place {
    const char* name;
    int left, top, width, height;
};

// Positions in twips; inside a frame they count from the frame.
const Place kPlaces[] = {
    {"mainTab", 120, 0, 5250, 2295},
    {"subTab", 5520, 0, 5250, 2175},
    {"mainFrequencyBox", 240, 120, 4935, 975},
    {"subFrequencyBox", 5640, 120, 4935, 975},
    {"mainSideName", 240, 1080, 1335, 495},
    {"subSideName", 5640, 1080, 1335, 495},
    {"mainVolumeCaption", 1920, 1440, 735, 255},
    {"mainSquelchCaption", 4440, 1440, 735, 255},
    {"subVolumeCaption", 7320, 1440, 735, 255},
    {"subSquelchCaption", 9840, 1440, 735, 255},
    {"mainVolumeBar", 240, 1680, 2415, 375},
    {"mainSquelchBar", 2760, 1680, 2415, 375},
    {"subVolumeBar", 5640, 1680, 2415, 375},
    {"subSquelchBar", 8160, 1680, 2415, 375},
    {"mainTabJoin", 140, 2160, 5190, 255},
    {"subTabJoin", 5560, 2160, 5170, 290},
    {"lowerBackground", 120, 2280, 10650, 3015},
    {"mainLowerPanel", 360, 2400, 10335, 2775},
    {"subLowerPanel", 360, 2400, 10335, 2775},
    {"activityIndicator", 240, 5400, 255, 255},
    {"muteButton", 4560, 5520, 1815, 375},
    {"outputSelector", 8040, 5400, 2655, 615},
    {"outputAudio", 240, 240, 735, 255},
    {"outputDetector", 1200, 240, 735, 255},
    {"outputIq", 2040, 240, 495, 255},
    // side panels
    {"mainModeCaption", 0, 0, 735, 255},
    {"subModeCaption", 0, 0, 735, 255},
    {"mainModeList", 0, 240, 735, 2220},
    {"subModeList", 0, 240, 735, 780},
    {"mainToneFrame", 1080, 0, 5055, 2535},
    {"subToneFrame", 1080, 0, 5055, 2535},
    {"mainPreset1", 6360, 120, 1815, 375},
    {"mainPreset5", 6360, 2040, 1815, 375},
    {"mainPreset6", 8400, 120, 1815, 375},
    {"mainPreset10", 8400, 2040, 1815, 375},
    {"subPreset3", 6360, 1080, 1815, 375},
    {"subPreset9", 8400, 1560, 1815, 375},
    {"mainMemoryBox", 9360, 2520, 975, 255},
    {"subMemoryBox", 9360, 2520, 975, 255},
    // tone squelch frames
    {"mainToneCaption", 120, 240, 735, 255},
    {"mainDcsCaption", 1680, 240, 735, 255},
    {"mainTrainCaption", 3000, 240, 735, 255},
    {"subToneCaption", 120, 240, 735, 255},
    {"subDcsCaption", 1680, 240, 735, 255},
    {"subTrainCaption", 3000, 240, 735, 255},
    {"mainToneList", 120, 480, 1215, 1485},
    {"mainDcsList", 1680, 480, 975, 1485},
    {"mainTrainList", 3000, 480, 1815, 1485},
    {"subTrainList", 3000, 480, 1815, 1485},
    {"mainSquelchTsq", 120, 2040, 735, 375},
    {"mainSquelchRtsq", 840, 2040, 855, 375},
    {"mainSquelchDcs", 1800, 2040, 735, 375},
    {"mainSquelchTrain", 3000, 2040, 855, 375},
    {"mainSquelchOff", 4080, 2040, 735, 375},
    {"subSquelchRtsq", 840, 2040, 855, 375},
};

// Where a control sits: from the corner of the frame it lies in, or of the client area.
QRect PlaceInFrame(QWidget* w, QWidget* client)
{
    // Starts at the parent, so a frame is itself measured from the frame around it. The climb
    // passes plain container widgets and ends at the first CaptionFrame or at client; w must lie
    // inside client, or the climb would run past the top-level window to null.
    QWidget* frame = w->parentWidget();
    while (frame != client && !qobject_cast<CaptionFrame*>(frame))
        frame = frame->parentWidget();
    // mapTo adds up the offsets of the containers skipped on the way, so a control nested in a
    // plain widget still gets its place relative to the frame.
    return QRect(w->mapTo(frame, QPoint(0, 0)), w->size());
}

TEST_F(TablesTest, ControlsSitWhereTheTwipsTableSays)
{
    open();
    // Checked in pixels, since every place without a frame is counted from this widget's corner.
    EXPECT_EQ(window->centralWidget()->size(), QSize(725, 408));
    for (const Place& p : kPlaces) {
        QWidget* w = find(QString::fromLatin1(p.name));
        // find only records a failure, so this stops the test before the null pointer is used.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(PlaceInFrame(w, window->centralWidget()), TwipsRect(p.left, p.top, p.width, p.height)) << p.name;
    }
    // Each side's controls lie on its own panel and frames.
    EXPECT_EQ(find("subToneList")->parentWidget(), find("subToneFrame"));
    // Presets are checked by ancestry, not by direct parent, so a container between panel and
    // button is allowed.
    EXPECT_TRUE(find("subLowerPanel")->isAncestorOf(find("subPreset6")));
    EXPECT_EQ(find("subSquelchOff")->parentWidget(), find("subToneFrame"));
    EXPECT_EQ(find("outputIq")->parentWidget(), find("outputSelector"));
}

// Tab runs across both sides' boxes and bars, then down the lower panel shown (the SUB
// box, taking the focus, selected SUB), then to the mute button and the output.
TEST_F(TablesTest, TabRunsAcrossBothSidesThenDownTheShownLowerPanel)
{
    // The replies enable both frequency boxes. While disabled they would be skipped by Tab and the
    // route would be shorter.
    openWithFrequencies();
    // The walk starts on the mute button and ends there again, so it covers one full round of 24
    // stops. Each group of radio buttons appears once, here by its first button, because Tab
    // enters a group and does not visit every member.
    QStringList expected = {"outputAudio",     "mainFrequencyBox", "mainVolumeBar", "mainSquelchBar",
                            "subFrequencyBox", "subVolumeBar",     "subSquelchBar", "subModeList",
                            "subToneList",     "subDcsList",       "subTrainList",  "subSquelchTsq"};
    for (int n = 1; n <= 10; ++n)
        expected << QStringLiteral("subPreset%1").arg(n);
    expected << "subMemoryBox"
             << "muteButton";
    ASSERT_EQ(QApplication::focusWidget(), find("muteButton"));
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each press continues from where
        // the last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Compared as a whole after the walk, so a failure prints the complete route and not just the
    // first wrong stop.
    EXPECT_EQ(visited, expected);
}

// The two side panels lie one over the other: a click at any control's place, of either
// side, reaches that control, whichever side is selected.
TEST_F(TablesTest, ClickAtEveryShownControlReachesIt)
{
    // The window must really be shown: isVisible below is false for every control of an unshown
    // window, and the boxes need to be filled as in use.
    openWithFrequencies();
    QWidget* client = window->centralWidget();
    for (int selected = 0; selected < 2; ++selected) {
        // The tab's free left edge selects its side.
        QWidget* tab = find(SideNamed(selected, "Tab"));
        // Three pixels in from the left and four up from the bottom edge, converted to the
        // client's coordinates so that childAt can look for whatever lies on top there.
        const QPoint edge = tab->mapTo(client, QPoint(3, tab->height() - 4));
        QWidget* hit = client->childAt(edge);
        // Proves that nothing covers the edge before it is clicked; otherwise the click would go
        // to another widget and the side might not change.
        ASSERT_EQ(hit, tab) << selected;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(client, edge));
        // The click must have brought up this side's lower panel, or the visible controls gathered
        // below would belong to the other side.
        ASSERT_FALSE(find(SideNamed(selected, "LowerPanel"))->isHidden());
        int controls = 0;
        for (QWidget* w : client->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QScrollBar*>(w)
                || qobject_cast<QAbstractButton*>(w) || qobject_cast<QListWidget*>(w);
            // (A list's own scroll bar is the list's.)
            const bool ofAList = qobject_cast<QListWidget*>(w->parentWidget()->parentWidget());
            // A control on the hidden side's panel is not visible because its ancestor is hidden,
            // so this leaves only what a user could click.
            if (!control || ofAList || !w->isVisible())
                continue;
            // The count keeps the loop from passing by finding nothing: 30 controls are expected
            // for either side, and a control that is lost or wrongly left showing changes the sum.
            ++controls;
            // childAt returns the deepest widget at the point. For a list that is its viewport,
            // which is why a descendant of the control also counts as reached.
            QWidget* reached = client->childAt(w->mapTo(client, w->rect().center()));
            EXPECT_TRUE(reached == w || w->isAncestorOf(reached))
                << w->objectName().toStdString() << " reached "
                << (reached ? reached->objectName().toStdString() : std::string("nothing"));
        }
        // Boxes and bars of both sides; the shown side's lists, buttons and box; mute and output.
        EXPECT_EQ(controls, 6 + 4 + 5 + 10 + 1 + 1 + 3) << selected;
    }
}

// Reads the text by widget kind, so one table can hold labels, buttons, boxes and frames. Check
// boxes and radio buttons come under QAbstractButton. Any other class gives "?", which no expected
// caption equals.
QString CaptionOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<CaptionFrame*>(w))
        return g->title();
    return QStringLiteral("?");
}

TEST_F(TablesTest, CaptionsAndFontSizes)
{
    struct Caption {
        const char* name;
        const char* text;
        int points;  // 0: not checked
    };
    // Leading spaces are part of the expected text and are compared exactly. The frequency boxes
    // show these side names until a reply fills them.
    const Caption captions[] = {
        {"mainTab", " MAIN", 24},
        {"subTab", " SUB", 24},
        {"mainFrequencyBox", "  -MAIN-", 48},
        {"subFrequencyBox", "   -SUB-", 48},
        {"mainSideName", "MAIN", 24},
        {"subSideName", "SUB", 24},
        {"mainVolumeCaption", "VOL", 0},
        {"subSquelchCaption", "SQL", 0},
        {"activityIndicator", ".", 14},
        {"muteButton", "-", 0},
        {"outputSelector", "Output", 0},
        {"outputAudio", "Audio", 0},
        {"outputDetector", "DET", 0},
        {"outputIq", "IQ", 0},
        {"mainModeCaption", "MODE", 0},
        {"subModeCaption", "MODE", 0},
        {"mainToneCaption", "TSQ", 0},
        {"subDcsCaption", "DCS", 0},
        {"subTrainCaption", "TRAIN", 0},
        {"mainToneFrame", "TSQ/DCS", 0},
        {"subToneFrame", "TSQ/DCS", 0},
        {"mainSquelchTsq", "TSQ", 0},
        {"mainSquelchRtsq", "RTSQ", 0},
        {"mainSquelchDcs", "DCS", 0},
        {"subSquelchTrain", "TRAIN", 0},
        {"subSquelchOff", "OFF", 0},
        {"mainMemoryBox", "Memory", 0},
        {"subMemoryBox", "Memory", 0},
        {"mainPreset1", "P1", 9},
        {"mainPreset10", "P10", 9},
        {"subPreset5", "P5", 9},
        {"mainLowerPanel", "", 0},
    };
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30"));
    for (const Caption& c : captions) {
        QWidget* w = find(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(CaptionOf(w), QString::fromLatin1(c.text)) << c.name;
        // Only entries with a size are compared; a 0 in the table leaves the font to the platform
        // and is not an expected size.
        if (c.points) {
            EXPECT_EQ(w->font().pointSize(), c.points) << c.name;
        }
    }
    EXPECT_EQ(find("subSideName")->font().family(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(find("mainModeList")->font().pointSize(), 18);
    EXPECT_EQ(find("subModeList")->font().pointSize(), 18);
    // Each lower panel holds its four lists and their four captions, and nothing more.
    for (int side = 0; side < 2; ++side) {
        // findChildren searches all levels, so the count takes in the tone, DCS and train lists
        // inside the tone frame as well as the mode list directly on the panel.
        QWidget* lower = find(SideNamed(side, "LowerPanel"));
        EXPECT_EQ(lower->findChildren<QListWidget*>().size(), 4) << side;
        EXPECT_EQ(lower->findChildren<QLabel*>().size(), 4) << side;
    }
}

TEST_F(TablesTest, MainIsOrangeAndSubGreenInEveryFramedControl)
{
    const QColor mainColour(223, 130, 2), subColour(91, 203, 31);
    struct Fill {
        const char* name;
        QColor colour;
    };
    // lowerBackground is listed as orange because MAIN is the selected side when the window opens.
    const Fill fills[] = {
        {"mainTab", mainColour},      {"subTab", subColour},           {"mainTabJoin", mainColour},
        {"subTabJoin", subColour},    {"lowerBackground", mainColour}, {"mainLowerPanel", mainColour},
        {"subLowerPanel", subColour}, {"mainToneFrame", mainColour},   {"subToneFrame", subColour},
    };
    open();
    for (const Fill& f : fills) {
        QWidget* w = find(QString::fromLatin1(f.name));
        ASSERT_NE(w, nullptr);
        // The palette colour alone is not enough: a child widget paints its background from it
        // only when autoFillBackground is set.
        EXPECT_TRUE(w->autoFillBackground()) << f.name;
        EXPECT_EQ(w->palette().color(QPalette::Window), f.colour) << f.name;
    }
    for (const char* name : {"mainSideName", "subSideName"})
        EXPECT_EQ(find(name)->palette().color(QPalette::WindowText), QColor(64, 64, 64)) << name;
}

// The side panel's frame runs along its top and left edges, where the MODE caption sits:
// the caption must cover the line, not be crossed by it.
TEST_F(TablesTest, ModeCaptionCoversTheFrameLine)
{
    // The window is shown so that styles and geometry are settled before the panels are painted
    // into images.
    openShown();
    for (int side = 0; side < 2; ++side) {
        auto* frame = find(SideNamed(side, "LowerPanel"));
        auto* caption = find<QLabel>(SideNamed(side, "ModeCaption"));
        // grab paints the widget into an image even while it is hidden, so the SUB panel can be
        // examined without selecting SUB.
        const QImage shot = frame->grab().toImage();
        // The frame line is recognised by the palette's Dark colour, matched exactly; the caption
        // must not use that same colour along its own top or left edge.
        const QRgb line = frame->palette().color(QPalette::Dark).rgb();
        // geometry is relative to the caption's parent, and it serves as image coordinates because
        // the caption sits at the panel's own corner.
        const QRect r = caption->geometry();
        int linePixels = 0;
        // QRect::right() is left plus width minus one, so the inclusive bound covers exactly the
        // caption's width; bottom() works the same way in the next loop. The corner pixel is
        // looked at twice, which does not matter when the expected count is zero.
        for (int x = r.left(); x <= r.right(); ++x)
            linePixels += shot.pixel(x, r.top()) == line;
        for (int y = r.top(); y <= r.bottom(); ++y)
            linePixels += shot.pixel(r.left(), y) == line;
        EXPECT_EQ(linePixels, 0) << "side " << side;
    }
}

// Gives the texts in row order, so comparing the result checks the order as well as the content.
// Order matters because replies select by row.
QStringList Entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(TablesTest, ModeToneAndCodeListsHoldTheReceiversValuesInOrder)
{
    // Thirty-nine tones, rows 0 to 38, the same for both sides.
    const QStringList tones =
        QStringLiteral(
            "67.0 69.3 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4 100.0 103.5 107.2 110.9 114.8 118.8 "
            "123.0 127.3 131.8 136.5 141.3 146.2 151.4 156.7 162.2 167.9 173.8 179.9 186.2 192.8 203.5 210.7 "
            "218.1 225.7 233.6 241.8 250.3")
            .split(QLatin1Char(' '));
    // 300 to 3000 in steps of 100 gives 28 entries, rows 0 to 27; the JR entry added after the
    // loop is therefore row 28, the last.
    QStringList train;
    for (int hz = 300; hz <= 3000; hz += 100)
        train << QString::number(hz);
    train << QStringLiteral("JR(2280)");

    open();
    EXPECT_EQ(Entries(find<QListWidget>("mainModeList")),
              QStringLiteral("FM WFM AM LSB USB CW").split(QLatin1Char(' ')));
    // SUB has only two modes, so AM is row 1 here but row 2 in the MAIN list. A row number is
    // meaningful only together with its side.
    EXPECT_EQ(Entries(find<QListWidget>("subModeList")), QStringLiteral("FM AM").split(QLatin1Char(' ')));
    for (const char* name : {"mainToneList", "subToneList"})
        EXPECT_EQ(Entries(find<QListWidget>(name)), tones) << name;
    for (const char* name : {"mainTrainList", "subTrainList"})
        EXPECT_EQ(Entries(find<QListWidget>(name)), train) << name;
    for (const char* name : {"mainDcsList", "subDcsList"}) {
        const QStringList dcs = Entries(find<QListWidget>(name));
        // Stops on a wrong size, since the fixed positions read next would otherwise run past the
        // end of a short list.
        ASSERT_EQ(dcs.size(), 104) << name;
        EXPECT_EQ(dcs.first(), QStringLiteral("023"));
        EXPECT_EQ(dcs[33], QStringLiteral("205"));
        EXPECT_EQ(dcs[64], QStringLiteral("411"));
        EXPECT_EQ(dcs.last(), QStringLiteral("754"));
        // Sorting as text gives numeric order because the codes are padded to three digits, as 023
        // is.
        QStringList sorted = dcs;
        sorted.sort();
        EXPECT_EQ(sorted, dcs) << "ascending";
    }
}

TEST_F(TablesTest, OpensWithoutPortInItsLoadState)
{
    // Replaces port 1, which SetUp chose, and has to come before open because the window reads the
    // setting while it is built.
    AppSettings.comPort = PortChoice::None();
    open();
    // Nothing in the test sets the kind; opening the window records it, and closing later saves
    // it.
    EXPECT_EQ(*AppSettings.windowKind, WindowKind::Tables);
    EXPECT_EQ(port->openCount, 0);
    EXPECT_FALSE(window->driver().tickTimer().isActive());
    EXPECT_FALSE(window->driver().pollTimer().isActive());
    // With no port chosen none of the sixteen entries may carry the mark.
    for (int i = 1; i <= 16; ++i)
        EXPECT_FALSE(find<QAction>(QStringLiteral("COM_%1").arg(i))->isChecked()) << i;

    for (const char* name : {"mainFrequencyBox", "subFrequencyBox"})
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    EXPECT_EQ(find<QPushButton>("muteButton")->text(), QStringLiteral("-"));
    // No row may look chosen before the receiver has reported one, so every list starts with an
    // empty selection and, below, every radio button unchecked.
    for (QListWidget* list : window->findChildren<QListWidget*>())
        EXPECT_TRUE(list->selectedItems().isEmpty()) << list->objectName().toStdString();
    for (QRadioButton* b : window->findChildren<QRadioButton*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    for (const char* name : {"mainMemoryBox", "subMemoryBox"})
        EXPECT_FALSE(find<QCheckBox>(name)->isChecked()) << name;
    for (const char* name : {"mainVolumeBar", "subVolumeBar", "mainSquelchBar", "subSquelchBar"})
        EXPECT_EQ(find<QScrollBar>(name)->value(), 0) << name;
    // The upper limits bound what a user can set: volume runs to 30 and squelch to 9.
    EXPECT_EQ(find<QScrollBar>("subVolumeBar")->maximum(), 30);
    EXPECT_EQ(find<QScrollBar>("subSquelchBar")->maximum(), 9);

    // MAIN is the selected side.
    EXPECT_FALSE(find("mainLowerPanel")->isHidden());
    EXPECT_TRUE(find("subLowerPanel")->isHidden());
    EXPECT_FALSE(find("mainTabJoin")->isHidden());
    EXPECT_TRUE(find("subTabJoin")->isHidden());
    // The selected side's tab is the taller one, 2295 twips against 2175, and only its join to the
    // lower panel is shown.
    EXPECT_EQ(find("mainTab")->height(), TwipsToPx(2295));
    EXPECT_EQ(find("subTab")->height(), TwipsToPx(2175));
    EXPECT_EQ(window->editingSide(), std::nullopt);
    EXPECT_EQ(window->focusClicks(Side::Main), 0);
    EXPECT_EQ(window->focusClicks(Side::Sub), 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(TablesTest, OpensTheSavedPortAndStartsTheTablesCycle)
{
    AppSettings.comPort = PortChoice::Port(2);
    LinkServices s;
    // The window is built here and not by open(), which stops the timers this test has to see
    // running. The raw pointer is taken before ownership passes on, so the test can inspect the
    // port while it lives.
    s.makePort = [this] {
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        return p;
    };
    s.clock = clock;
    window = new TablesWindow(store, s);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(port->number, 2);
    EXPECT_EQ(port->line, ParseLineSettings("57600,N,8,1"));
    EXPECT_TRUE(find<QAction>("COM_2")->isChecked());
    EXPECT_FALSE(find<QAction>("COM_1")->isChecked());
    // Intervals are in milliseconds: the link ticks every 50, and a poll step falls due every 500.
    EXPECT_EQ(window->driver().tickTimer().interval(), 50);
    EXPECT_EQ(window->driver().pollTimer().interval(), 500);
    EXPECT_TRUE(window->driver().tickTimer().isActive());
    // A fresh cycle begins at step -2; no event loop has run since the window was built, so no
    // poll has moved it yet.
    EXPECT_EQ(link().pollStep, -2);
    // Stopped before the manual tick below, so that tick is the only one that can queue a command.
    window->driver().tickTimer().stop();
    window->driver().pollTimer().stop();
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~FR0");
}

TEST_F(TablesTest, FrequencyReadSuspendMarkFollowsFrqPoling)
{
    // "0" and an empty value both give a checked mark, while "1" and "2" leave it clear; the pairs
    // hold the stored text and the expected mark.
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"1", false}, {"2", false}, {"", true}};
    for (const auto& [value, checked] : cases) {
        AppSettings.polling = SettingsValue<PollingSwitch>::FromText(value);
        open();
        QAction* poling = find<QAction>("SuspendPolling");
        EXPECT_EQ(MenuCaption(poling), QStringLiteral("Freq. Read suspend"));
        EXPECT_EQ(poling->isChecked(), checked) << "FrqPoling=" << value;
        // open() overwrites the window pointer without deleting the old window, so each round has
        // to remove its own.
        delete window.data();
    }
    AppSettings.polling = PollingSwitch::On;
    open();
    // The first trigger suspends and the second resumes; setting and check mark are compared after
    // each, since they must change together.
    find<QAction>("SuspendPolling")->trigger();
    EXPECT_EQ(*AppSettings.polling, PollingSwitch::Suspended);
    EXPECT_TRUE(find<QAction>("SuspendPolling")->isChecked());
    find<QAction>("SuspendPolling")->trigger();
    EXPECT_EQ(*AppSettings.polling, PollingSwitch::On);
    EXPECT_FALSE(find<QAction>("SuspendPolling")->isChecked());
}

TEST_F(TablesTest, PresetButtonsShowTheLoadedTitles)
{
    {
        // The inner block closes the stream at its end, so the whole file is on disk before
        // LoadSettings reads it. Binary mode keeps the line endings exactly as written.
        std::ofstream out(settingsPath(), std::ios::binary);
        // The keys count from 0 and the buttons from 1, so pm_2 is mainPreset3 and ps_9 is
        // subPreset10. "Solo" has no bar and is a title alone, while a lone bar is an empty title.
        out << "WinMode=4\r\npm_2=Home|145.0\r\nps_9=Far away|430\r\npm_5=Solo\r\nps_0=|\r\n";
    }
    LoadSettings(settingsPath(), AppSettings);
    // Set after loading, so that the file's content cannot change the port choice this test opens
    // with.
    AppSettings.comPort = PortChoice::None();
    open();
    EXPECT_EQ(find<QPushButton>("mainPreset3")->text(), QStringLiteral("Home"));
    EXPECT_EQ(find<QPushButton>("subPreset10")->text(), QStringLiteral("Far away"));
    EXPECT_EQ(find<QPushButton>("mainPreset6")->text(), QStringLiteral("Solo"));
    // An entry that is present but empty clears the caption; only a preset with no entry keeps its
    // default, as P2 shows next.
    EXPECT_EQ(find<QPushButton>("subPreset1")->text(), QString());
    EXPECT_EQ(find<QPushButton>("mainPreset2")->text(), QStringLiteral("P2"));
    EXPECT_EQ(find<QPushButton>("subPreset2")->text(), QStringLiteral("P2"));
}

TEST_F(TablesTest, MenusCarryTheirCaptionsSixteenPortsAndSwitchToTheFrontPanel)
{
    open();
    QAction* front = find<QAction>("FrontPanel");
    EXPECT_EQ(MenuCaption(front), QStringLiteral("Panel operation"));
    QAction* detail = find<QAction>("Tables");
    EXPECT_EQ(MenuCaption(detail), QStringLiteral("Tables"));
    // The entry for the window already open is disabled, so it cannot be asked to switch to
    // itself.
    EXPECT_FALSE(detail->isEnabled());
    EXPECT_EQ(MenuCaption(find<QAction>("Settings")), QStringLiteral("Settings"));
    EXPECT_EQ(MenuCaption(find<QAction>("Port")), QStringLiteral("COM Port"));
    EXPECT_EQ(MenuCaption(find<QAction>("Help")), QStringLiteral("Help"));
    EXPECT_EQ(MenuCaption(find<QAction>("Version")), QStringLiteral("Version"));
    QMenu* portMenu = find<QMenu>("PortMenu");
    ASSERT_NE(portMenu, nullptr);
    // Stops unless there are exactly sixteen entries, because the loop below indexes the list
    // directly.
    ASSERT_EQ(portMenu->actions().size(), 16);
    for (int i = 1; i <= 16; ++i) {
        // Menu position and port number differ by one: COM_1 is at index 0 and COM_16 at index 15.
        QAction* com = portMenu->actions()[i - 1];
        EXPECT_EQ(com->objectName(), QStringLiteral("COM_%1").arg(i));
        EXPECT_EQ(com->text(), QStringLiteral("COM%1").arg(i));
        EXPECT_TRUE(com->isCheckable());
    }

    // The spy has to exist before the trigger, as it records only signals sent after it is
    // attached.
    QSignalSpy switches(window.data(), &TablesWindow::switchRequested);
    front->trigger();
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches[0][0].toInt(), 1);
}

TEST_F(TablesTest, PortMenuPicksAnotherPortAndResetsTheWindow)
{
    open();
    // Both boxes are filled and a command is left waiting, so that the reset has something to
    // clear; without this the checks on the boxes and the queue would prove little.
    feed("VA~FR0", "145.500000");
    feed("VA~FR1", "433.000000");
    engine().addCommand("VA~VOL005");
    find<QAction>("COM_3")->trigger();
    EXPECT_EQ(port->number, 3);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(3));
    EXPECT_TRUE(find<QAction>("COM_3")->isChecked());
    EXPECT_FALSE(find<QAction>("COM_1")->isChecked());
    EXPECT_EQ(find<QLineEdit>("mainFrequencyBox")->text(), QStringLiteral("."));
    EXPECT_EQ(find<QLineEdit>("subFrequencyBox")->text(), QStringLiteral("."));
    // VA~VOL005 was meant for the old port, so it must be dropped and not sent to the newly chosen
    // one.
    EXPECT_TRUE(queued().empty());
    // Back at the starting step, so the new port's receiver is read in full from the beginning.
    EXPECT_EQ(link().pollStep, -2);
}

TEST_F(TablesTest, VersionOpensTheAboutBoxModally)
{
    open();
    QString seen;
    // Queued before the trigger, because the trigger does not return while the modal box is open.
    // The timer fires inside the box's own event loop, notes its class and closes it, which lets
    // the test go on.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            // The class name comes from the meta-object, so the test needs no dialog header. If no
            // modal box appears, seen stays empty and the comparison fails.
            seen = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    find<QAction>("Version")->trigger();
    EXPECT_EQ(seen, QStringLiteral("AboutDialog"));
}

TEST_F(TablesTest, MuteButtonHoldsTheFocusWhenShown)
{
    openShown();
    // With the focus on the button, neither frequency box is being edited when the window appears,
    // which the next check confirms.
    EXPECT_EQ(QApplication::focusWidget(), find("muteButton"));
    EXPECT_EQ(window->editingSide(), std::nullopt);
}

TEST_F(TablesTest, ClosingStopsTheLinkAndSavesTheSettings)
{
    open();
    // Index 3 is the fourth preset and is saved under pm_3, since the file counts from 0 as the
    // array does.
    AppSettings.mainPresets[3].set("Tower", "118.1");
    window->close();
    // Checked before the deferred deletion runs: closing itself must release the port, without
    // waiting for the window to be destroyed.
    EXPECT_FALSE(port->opened);
    // Deletion on close is only posted, and no event loop is running here, so the pending
    // DeferredDelete events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "deleted on close";

    // Binary mode keeps the carriage returns, which the expected lines include; a match therefore
    // also checks the line endings.
    std::ifstream in(settingsPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Port 1 is SetUp's choice and the window mode was recorded by opening, so the file holds more
    // than the preset this test changed.
    EXPECT_NE(text.find("ComPort=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WinMode=4\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pm_3=Tower|118.1\r\n"), std::string::npos) << text;
}

TEST_F(TablesTest, EchoTogglesTheActivityIndicator)
{
    open();
    auto* label4 = find<QLabel>("activityIndicator");
    // Each feed is one echoed command, and each echo flips the text. It starts as ".", so the
    // first leaves it empty and the second brings the dot back.
    feed("VA~VOL0", "3");
    EXPECT_EQ(label4->text(), QString());
    feed("VA~VOL0", "3");
    EXPECT_EQ(label4->text(), QStringLiteral("."));
}

TEST_F(TablesTest, FullReadReadiesTheMuteButton)
{
    open();
    // Jumps to just before the end of the full read, so two ticks are enough instead of the whole
    // cycle.
    link().pollStep = 12;
    engine().pollTick();
    EXPECT_EQ(find<QPushButton>("muteButton")->text(), QStringLiteral("-"));
    // Empties the send slot left by the step before, so that what is read from it after the next
    // tick is that tick's own command.
    link().nextCommand.clear();
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~ST1");
    // The button becomes ready in the same step that queues the SUB squelch type query, before its
    // reply has come in.
    EXPECT_EQ(find<QPushButton>("muteButton")->text(), QStringLiteral("Mute"));
}

}  // namespace
