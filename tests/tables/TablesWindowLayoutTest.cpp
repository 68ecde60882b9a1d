// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window as it opens: where everything sits, what it says, the lists, the
// menus, the load state, and what closing leaves behind.
#include "AppSettings.h"
#include "CaptionFrame.h"
#include "MenuCaption.h"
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

struct Place {
    const char* name;
    int left, top, width, height;
};

// Positions in twips; inside a frame they count from the frame.
const Place kPlaces[] = {
    {"Label1_0", 120, 0, 5250, 2295},
    {"Label1_1", 5520, 0, 5250, 2175},
    {"Text2_0", 240, 120, 4935, 975},
    {"Text2_1", 5640, 120, 4935, 975},
    {"Label3_0", 240, 1080, 1335, 495},
    {"Label3_1", 5640, 1080, 1335, 495},
    {"LabelVol_0", 1920, 1440, 735, 255},
    {"LabelSql_0", 4440, 1440, 735, 255},
    {"LabelVol_1", 7320, 1440, 735, 255},
    {"LabelSql_1", 9840, 1440, 735, 255},
    {"HScrollVOL_0", 240, 1680, 2415, 375},
    {"HScrollSQL_0", 2760, 1680, 2415, 375},
    {"HScrollVOL_1", 5640, 1680, 2415, 375},
    {"HScrollSQL_1", 8160, 1680, 2415, 375},
    {"Label2_0", 140, 2160, 5190, 255},
    {"Label2_1", 5560, 2160, 5170, 290},
    {"Label6", 120, 2280, 10650, 3015},
    {"Frame3_0", 360, 2400, 10335, 2775},
    {"Frame3_1", 360, 2400, 10335, 2775},
    {"Label4", 240, 5400, 255, 255},
    {"Command2", 4560, 5520, 1815, 375},
    {"Frame1", 8040, 5400, 2655, 615},
    {"Option1_0", 240, 240, 735, 255},
    {"Option1_1", 1200, 240, 735, 255},
    {"Option1_2", 2040, 240, 495, 255},
    // side panels
    {"Label5_0", 0, 0, 735, 255},
    {"Label5_8", 0, 0, 735, 255},
    {"List2_0", 0, 240, 735, 2220},
    {"List2_5", 0, 240, 735, 780},
    {"Frame2_0", 1080, 0, 5055, 2535},
    {"Frame2_1", 1080, 0, 5055, 2535},
    {"Command1_0", 6360, 120, 1815, 375},
    {"Command1_4", 6360, 2040, 1815, 375},
    {"Command1_5", 8400, 120, 1815, 375},
    {"Command1_9", 8400, 2040, 1815, 375},
    {"Command1_12", 6360, 1080, 1815, 375},
    {"Command1_18", 8400, 1560, 1815, 375},
    {"Check1_0", 9360, 2520, 975, 255},
    {"Check1_1", 9360, 2520, 975, 255},
    // tone squelch frames
    {"Label5_2", 120, 240, 735, 255},
    {"Label5_3", 1680, 240, 735, 255},
    {"Label5_4", 3000, 240, 735, 255},
    {"Label5_5", 120, 240, 735, 255},
    {"Label5_6", 1680, 240, 735, 255},
    {"Label5_7", 3000, 240, 735, 255},
    {"List2_2", 120, 480, 1215, 1485},
    {"List2_3", 1680, 480, 975, 1485},
    {"List2_4", 3000, 480, 1815, 1485},
    {"List2_9", 3000, 480, 1815, 1485},
    {"Option2_0", 120, 2040, 735, 375},
    {"Option2_1", 840, 2040, 855, 375},
    {"Option2_2", 1800, 2040, 735, 375},
    {"Option2_3", 3000, 2040, 855, 375},
    {"Option2_4", 4080, 2040, 735, 375},
    {"Option2_6", 840, 2040, 855, 375},
};

TEST_F(TablesTest, ControlsSitWhereTheTwipsTableSays)
{
    open();
    EXPECT_EQ(window->centralWidget()->size(), QSize(725, 408));
    for (const Place& p : kPlaces) {
        QWidget* w = find(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), TwipsRect(p.left, p.top, p.width, p.height)) << p.name;
    }
    // Each side's controls lie on its own panel and frames.
    EXPECT_EQ(find("List2_7")->parentWidget(), find("Frame2_1"));
    EXPECT_EQ(find("Command1_15")->parentWidget(), find("Frame3_1"));
    EXPECT_EQ(find("Option2_9")->parentWidget(), find("Frame2_1"));
    EXPECT_EQ(find("Option1_2")->parentWidget(), find("Frame1"));
}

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
    const Caption captions[] = {
        {"Label1_0", " MAIN", 24},  {"Label1_1", " SUB", 24}, {"Text2_0", "  -MAIN-", 48}, {"Text2_1", "   -SUB-", 48},
        {"Label3_0", "MAIN", 24},   {"Label3_1", "SUB", 24},  {"LabelVol_0", "VOL", 0},    {"LabelSql_1", "SQL", 0},
        {"Label4", ".", 14},        {"Command2", "-", 0},     {"Frame1", "Output", 0},     {"Option1_0", "Audio", 0},
        {"Option1_1", "DET", 0},    {"Option1_2", "IQ", 0},   {"Label5_0", "MODE", 0},     {"Label5_8", "MODE", 0},
        {"Label5_2", "TSQ", 0},     {"Label5_6", "DCS", 0},   {"Label5_7", "TRAIN", 0},    {"Frame2_0", "TSQ/DCS", 0},
        {"Frame2_1", "TSQ/DCS", 0}, {"Option2_0", "TSQ", 0},  {"Option2_1", "RTSQ", 0},    {"Option2_2", "DCS", 0},
        {"Option2_8", "TRAIN", 0},  {"Option2_9", "OFF", 0},  {"Check1_0", "Memory", 0},   {"Check1_1", "Memory", 0},
        {"Command1_0", "P1", 9},    {"Command1_9", "P10", 9}, {"Command1_14", "P5", 9},    {"Frame3_0", "", 0},
    };
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30"));
    for (const Caption& c : captions) {
        QWidget* w = find(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(CaptionOf(w), QString::fromLatin1(c.text)) << c.name;
        if (c.points) {
            EXPECT_EQ(w->font().pointSize(), c.points) << c.name;
        }
    }
    EXPECT_EQ(find("Label3_1")->font().family(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(find("List2_0")->font().pointSize(), 18);
    EXPECT_EQ(find("List2_5")->font().pointSize(), 18);
    // Unused indexes do not exist.
    for (const char* absent : {"List2_1", "List2_6", "Label5_1"})
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(absent)), nullptr) << absent;
}

TEST_F(TablesTest, MainIsOrangeAndSubGreenInEveryFramedControl)
{
    const QColor mainColour(223, 130, 2), subColour(91, 203, 31);
    struct Fill {
        const char* name;
        QColor colour;
    };
    const Fill fills[] = {
        {"Label1_0", mainColour}, {"Label1_1", subColour},  {"Label2_0", mainColour},
        {"Label2_1", subColour},  {"Label6", mainColour},   {"Frame3_0", mainColour},
        {"Frame3_1", subColour},  {"Frame2_0", mainColour}, {"Frame2_1", subColour},
    };
    open();
    for (const Fill& f : fills) {
        QWidget* w = find(QString::fromLatin1(f.name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->autoFillBackground()) << f.name;
        EXPECT_EQ(w->palette().color(QPalette::Window), f.colour) << f.name;
    }
    for (const char* name : {"Label3_0", "Label3_1"})
        EXPECT_EQ(find(name)->palette().color(QPalette::WindowText), QColor(64, 64, 64)) << name;
}

// The side panel's frame runs along its top and left edges, where the MODE caption sits:
// the caption must cover the line, not be crossed by it.
TEST_F(TablesTest, ModeCaptionCoversTheFrameLine)
{
    openShown();
    for (int side = 0; side < 2; ++side) {
        auto* frame = find(QStringLiteral("Frame3_%1").arg(side));
        auto* caption = find<QLabel>(QStringLiteral("Label5_%1").arg(side == 0 ? 0 : 8));
        const QImage shot = frame->grab().toImage();
        const QRgb line = frame->palette().color(QPalette::Dark).rgb();
        const QRect r = caption->geometry();
        int linePixels = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            linePixels += shot.pixel(x, r.top()) == line;
        for (int y = r.top(); y <= r.bottom(); ++y)
            linePixels += shot.pixel(r.left(), y) == line;
        EXPECT_EQ(linePixels, 0) << "side " << side;
    }
}

QStringList Entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(TablesTest, ModeToneAndCodeListsHoldTheReceiversValuesInOrder)
{
    const QStringList tones =
        QStringLiteral(
            "67.0 69.3 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4 100.0 103.5 107.2 110.9 114.8 118.8 "
            "123.0 127.3 131.8 136.5 141.3 146.2 151.4 156.7 162.2 167.9 173.8 179.9 186.2 192.8 203.5 210.7 "
            "218.1 225.7 233.6 241.8 250.3")
            .split(QLatin1Char(' '));
    QStringList train;
    for (int hz = 300; hz <= 3000; hz += 100)
        train << QString::number(hz);
    train << QStringLiteral("JR(2280)");

    open();
    EXPECT_EQ(Entries(find<QListWidget>("List2_0")), QStringLiteral("FM WFM AM LSB USB CW").split(QLatin1Char(' ')));
    EXPECT_EQ(Entries(find<QListWidget>("List2_5")), QStringLiteral("FM AM").split(QLatin1Char(' ')));
    for (const char* name : {"List2_2", "List2_7"})
        EXPECT_EQ(Entries(find<QListWidget>(name)), tones) << name;
    for (const char* name : {"List2_4", "List2_9"})
        EXPECT_EQ(Entries(find<QListWidget>(name)), train) << name;
    for (const char* name : {"List2_3", "List2_8"}) {
        const QStringList dcs = Entries(find<QListWidget>(name));
        ASSERT_EQ(dcs.size(), 104) << name;
        EXPECT_EQ(dcs.first(), QStringLiteral("023"));
        EXPECT_EQ(dcs[33], QStringLiteral("205"));
        EXPECT_EQ(dcs[64], QStringLiteral("411"));
        EXPECT_EQ(dcs.last(), QStringLiteral("754"));
        QStringList sorted = dcs;
        sorted.sort();
        EXPECT_EQ(sorted, dcs) << "ascending";
    }
}

TEST_F(TablesTest, OpensWithoutPortInItsLoadState)
{
    AppSettings.ComPort.clear();
    open();
    EXPECT_EQ(AppSettings.WinMode, "4");
    EXPECT_EQ(port->openCount, 0);
    EXPECT_FALSE(window->driver().tickTimer().isActive());
    EXPECT_FALSE(window->driver().pollTimer().isActive());
    for (int i = 1; i <= 16; ++i)
        EXPECT_FALSE(find<QAction>(QStringLiteral("COM_%1").arg(i))->isChecked()) << i;

    for (const char* name : {"Text2_0", "Text2_1"})
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    EXPECT_EQ(find<QPushButton>("Command2")->text(), QStringLiteral("-"));
    for (QListWidget* list : window->findChildren<QListWidget*>())
        EXPECT_TRUE(list->selectedItems().isEmpty()) << list->objectName().toStdString();
    for (QRadioButton* b : window->findChildren<QRadioButton*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    for (const char* name : {"Check1_0", "Check1_1"})
        EXPECT_FALSE(find<QCheckBox>(name)->isChecked()) << name;
    for (const char* name : {"HScrollVOL_0", "HScrollVOL_1", "HScrollSQL_0", "HScrollSQL_1"})
        EXPECT_EQ(find<QScrollBar>(name)->value(), 0) << name;
    EXPECT_EQ(find<QScrollBar>("HScrollVOL_1")->maximum(), 30);
    EXPECT_EQ(find<QScrollBar>("HScrollSQL_1")->maximum(), 9);

    // MAIN is the selected side.
    EXPECT_FALSE(find("Frame3_0")->isHidden());
    EXPECT_TRUE(find("Frame3_1")->isHidden());
    EXPECT_FALSE(find("Label2_0")->isHidden());
    EXPECT_TRUE(find("Label2_1")->isHidden());
    EXPECT_EQ(find("Label1_0")->height(), TwipsToPx(2295));
    EXPECT_EQ(find("Label1_1")->height(), TwipsToPx(2175));
    EXPECT_EQ(window->editingSide(), -1);
    EXPECT_EQ(window->focusClicks(0), 0);
    EXPECT_EQ(window->focusClicks(1), 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(TablesTest, OpensTheSavedPortAndStartsTheTablesCycle)
{
    AppSettings.ComPort = "2";
    LinkServices s;
    s.makePort = [this] {
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        return p;
    };
    s.clock = clock;
    window = new TablesWindow(AppSettings, s, settingsPath());
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(port->number, 2);
    EXPECT_EQ(port->line, ParseLineSettings("57600,N,8,1"));
    EXPECT_TRUE(find<QAction>("COM_2")->isChecked());
    EXPECT_FALSE(find<QAction>("COM_1")->isChecked());
    EXPECT_EQ(window->driver().tickTimer().interval(), 50);
    EXPECT_EQ(window->driver().pollTimer().interval(), 500);
    EXPECT_TRUE(window->driver().tickTimer().isActive());
    EXPECT_EQ(link().pollStep, -2);
    window->driver().tickTimer().stop();
    window->driver().pollTimer().stop();
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~FR0");
}

TEST_F(TablesTest, FrequencyReadSuspendMarkFollowsFrqPoling)
{
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"1", false}, {"2", false}, {"", true}};
    for (const auto& [value, checked] : cases) {
        AppSettings.FrqPoling = value;
        open();
        QAction* poling = find<QAction>("SuspendPolling");
        EXPECT_EQ(MenuCaption(poling), QStringLiteral("Freq. Read suspend"));
        EXPECT_EQ(poling->isChecked(), checked) << "FrqPoling=" << value;
        delete window.data();
    }
    AppSettings.FrqPoling = "1";
    open();
    find<QAction>("SuspendPolling")->trigger();
    EXPECT_EQ(AppSettings.FrqPoling, "0");
    EXPECT_TRUE(find<QAction>("SuspendPolling")->isChecked());
    find<QAction>("SuspendPolling")->trigger();
    EXPECT_EQ(AppSettings.FrqPoling, "1");
    EXPECT_FALSE(find<QAction>("SuspendPolling")->isChecked());
}

TEST_F(TablesTest, PresetButtonsShowTheLoadedTitles)
{
    {
        std::ofstream out(settingsPath(), std::ios::binary);
        out << "WinMode=4\r\npm_2=Home|145.0\r\nps_9=Far away|430\r\npm_5=Solo\r\nps_0=|\r\n";
    }
    LoadSettings(settingsPath(), AppSettings);
    AppSettings.ComPort.clear();
    open();
    EXPECT_EQ(find<QPushButton>("Command1_2")->text(), QStringLiteral("Home"));
    EXPECT_EQ(find<QPushButton>("Command1_19")->text(), QStringLiteral("Far away"));
    EXPECT_EQ(find<QPushButton>("Command1_5")->text(), QStringLiteral("Solo"));
    EXPECT_EQ(find<QPushButton>("Command1_10")->text(), QString());
    EXPECT_EQ(find<QPushButton>("Command1_1")->text(), QStringLiteral("P2"));
    EXPECT_EQ(find<QPushButton>("Command1_11")->text(), QStringLiteral("P2"));
}

TEST_F(TablesTest, MenusCarryTheirCaptionsSixteenPortsAndSwitchToTheFrontPanel)
{
    open();
    QAction* front = find<QAction>("FrontPanel");
    EXPECT_EQ(MenuCaption(front), QStringLiteral("Panel operation"));
    QAction* detail = find<QAction>("Tables");
    EXPECT_EQ(MenuCaption(detail), QStringLiteral("Tables"));
    EXPECT_FALSE(detail->isEnabled());
    EXPECT_EQ(MenuCaption(find<QAction>("Settings")), QStringLiteral("Settings"));
    EXPECT_EQ(MenuCaption(find<QAction>("Port")), QStringLiteral("COM Port"));
    EXPECT_EQ(MenuCaption(find<QAction>("Help")), QStringLiteral("Help"));
    EXPECT_EQ(MenuCaption(find<QAction>("Version")), QStringLiteral("Version"));
    QMenu* portMenu = find<QMenu>("PortMenu");
    ASSERT_NE(portMenu, nullptr);
    ASSERT_EQ(portMenu->actions().size(), 16);
    for (int i = 1; i <= 16; ++i) {
        QAction* com = portMenu->actions()[i - 1];
        EXPECT_EQ(com->objectName(), QStringLiteral("COM_%1").arg(i));
        EXPECT_EQ(com->text(), QStringLiteral("COM%1").arg(i));
        EXPECT_TRUE(com->isCheckable());
    }

    QSignalSpy switches(window.data(), &TablesWindow::switchRequested);
    front->trigger();
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches[0][0].toInt(), 1);
}

TEST_F(TablesTest, PortMenuPicksAnotherPortAndResetsTheWindow)
{
    open();
    feed("VA~FR0", "145.500000");
    feed("VA~FR1", "433.000000");
    engine().addCommand("VA~VOL005");
    find<QAction>("COM_3")->trigger();
    EXPECT_EQ(port->number, 3);
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(AppSettings.ComPort, "3");
    EXPECT_TRUE(find<QAction>("COM_3")->isChecked());
    EXPECT_FALSE(find<QAction>("COM_1")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Text2_0")->text(), QStringLiteral("."));
    EXPECT_EQ(find<QLineEdit>("Text2_1")->text(), QStringLiteral("."));
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(link().pollStep, -2);
}

TEST_F(TablesTest, VersionOpensTheAboutBoxModally)
{
    open();
    QString seen;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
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
    EXPECT_EQ(QApplication::focusWidget(), find("Command2"));
    EXPECT_EQ(window->editingSide(), -1);
}

TEST_F(TablesTest, ClosingStopsTheLinkAndSavesTheSettings)
{
    open();
    AppSettings.pm[3].set("Tower", "118.1");
    window->close();
    EXPECT_FALSE(port->opened);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "deleted on close";

    std::ifstream in(settingsPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ComPort=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WinMode=4\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pm_3=Tower|118.1\r\n"), std::string::npos) << text;
}

TEST_F(TablesTest, EchoTogglesTheActivityIndicator)
{
    open();
    auto* label4 = find<QLabel>("Label4");
    feed("VA~VOL0", "3");
    EXPECT_EQ(label4->text(), QString());
    feed("VA~VOL0", "3");
    EXPECT_EQ(label4->text(), QStringLiteral("."));
}

TEST_F(TablesTest, FullReadReadiesTheMuteButton)
{
    open();
    link().pollStep = 12;
    engine().pollTick();
    EXPECT_EQ(find<QPushButton>("Command2")->text(), QStringLiteral("-"));
    link().nextCommand.clear();
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~ST1");
    EXPECT_EQ(find<QPushButton>("Command2")->text(), QStringLiteral("Mute"));
}

}  // namespace
