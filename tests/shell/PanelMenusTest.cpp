// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar both panel windows share: the same entries under the same names, port
// check marks that follow the driver's pick, and the "Freq. Read suspend" switch.
#include "PanelMenus.h"
#include "AppSettings.h"
#include "FakePort.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "MenuCaption.h"
#include "SettingsStore.h"
#include "TablesWindow.h"

#ifdef _WIN32
#include "Win32SerialPort.h"
#endif

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace {

// The two windows differ in their class and in the spelling of one caption, "COM port" against
// "COM Port"; the tests below otherwise expect the same of both.
struct WindowCase {
    const char* name;
    bool tables;
    const char* portCaption;
};

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

class PanelMenusTest : public ::testing::TestWithParam<WindowCase> {
protected:
    // Declared first and so destroyed last: the store and its file live in this folder.
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    // Refers into the store, so what a test sets here before open() is what the window starts
    // with, and what a menu entry changes can be read back here.
    Settings& AppSettings = store.settings();

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The window must go before the other members. Left to the destructor, notes would be
    // destroyed ahead of it, and a message sent while the window closes would land in a dead
    // vector.
    void TearDown() override { window.reset(); }

    // Builds the window under test on fake services, with ports that refuse to open if asked.
    // Settings must be in place before the call. It may be called again within a test: the new
    // window is built first, and only then is the previous one deleted.
    QMainWindow& open(bool openFails = false)
    {
        LinkServices s;
        s.makePort = [this, openFails] {
            auto p = std::make_unique<FakeSerialPort>();
            p->openFails = openFails;
            // The caller of makePort owns the port; this is only a view of the one made last,
            // valid as long as its owner keeps it.
            port = p.get();
            return p;
        };
        s.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        s.clock = std::make_shared<FakeClock>();
        s.settleMs = 0;
        if (GetParam().tables)
            window.reset(new TablesWindow(store, s));
        else
            window.reset(new FrontPanelWindow(store, s));
        // The fixture's unique_ptr deletes the window, so closing it must not.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return *window;
    }

    // Looks entries up by object name at any depth; null if the window is not open with such an
    // entry. Captions may change freely, these names may not.
    QAction* action(const QString& name) { return window->findChild<QAction*>(name); }

    // The checked ports in ascending order. A vector rather than one number, so that two marks at
    // once, or none, show up as a failure.
    std::vector<int> marks()
    {
        std::vector<int> out;
        for (int i = 1; i <= 16; ++i)
            if (action(QStringLiteral("COM_%1").arg(i))->isChecked())
                out.push_back(i);
        return out;
    }

    std::unique_ptr<QMainWindow> window;
    FakeSerialPort* port = nullptr;
    std::vector<QString> notes;
};

// The names and captions a user and a test find in either window.
TEST_P(PanelMenusTest, BothWindowsCarryTheSameEntries)
{
    open();
    const struct {
        const char* name;
        QString caption;
    } entries[] = {
        {"FrontPanel", QStringLiteral("Panel operation")},
        {"Tables", QStringLiteral("Tables")},
        {"Settings", QStringLiteral("Settings")},
        {"Port", QString::fromLatin1(GetParam().portCaption)},
        {"SuspendPolling", QStringLiteral("Freq. Read suspend")},
        {"PortDevices", QStringLiteral("Port devices…")},
        {"ExportPresets", QStringLiteral("Export presets…")},
        {"ImportPresets", QStringLiteral("Import presets…")},
        {"Help", QStringLiteral("Help")},
        {"Version", QStringLiteral("Version")},
        {"LineLog", QStringLiteral("Line log")},
    };
    for (const auto& e : entries) {
        QAction* a = action(QString::fromLatin1(e.name));
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(MenuCaption(a), e.caption) << e.name;
    }
    // This local hides the fixture's port pointer, which is not needed here.
    QMenu* port = window->findChild<QMenu*>(QStringLiteral("PortMenu"));
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->actions().size(), 16);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(port->actions()[i - 1]->objectName(), QStringLiteral("COM_%1").arg(i));
        EXPECT_EQ(port->actions()[i - 1]->text(), QStringLiteral("COM%1").arg(i));
    }
    // The window's own entry is the disabled one.
    EXPECT_EQ(action(QStringLiteral("Tables"))->isEnabled(), !GetParam().tables);
    EXPECT_EQ(action(QStringLiteral("FrontPanel"))->isEnabled(), GetParam().tables);
}

TEST_P(PanelMenusTest, PortCheckMarksFollowThePick)
{
    // Set before the window exists, so the first check covers the mark made at opening, and the
    // pick of COM7 below must also take this one away.
    AppSettings.comPort = PortChoice::Port(3);
    open();
    EXPECT_EQ(marks(), std::vector<int>{3});
    action(QStringLiteral("COM_7"))->trigger();
    EXPECT_EQ(marks(), std::vector<int>{7});
    EXPECT_EQ(*AppSettings.comPort, PortChoice::Port(7));
    // The mark and the setting could agree without a port being opened; this asks the fake port
    // which number it was given.
    EXPECT_EQ(port->number, 7);
}

TEST_P(PanelMenusTest, FailedPickLeavesNoMark)
{
    // Every port made for this window refuses to open, so the pick must end with one message, no
    // mark and no port in the settings.
    open(true);
    action(QStringLiteral("COM_4"))->trigger();
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(*AppSettings.comPort, PortChoice::None());
}

TEST_P(PanelMenusTest, SuspendMarkShowsWhileFrqPolingIsZeroAndTheEntryFlipsIt)
{
    struct Case {
        const char* before;
        bool markBefore;
        const char* afterToggle;
    };
    // Reading goes by number and writing by the program's own form. "2" is not zero, so there is
    // no mark, and one click suspends and saves "0". An empty text and "x" read as zero, so the
    // mark shows and one click saves "1".
    for (const Case& c : {Case{"1", false, "0"}, Case{"0", true, "1"}, Case{"2", false, "0"}, Case{"", true, "1"},
                          Case{"x", true, "1"}}) {
        SCOPED_TRACE(c.before);
        // FromText keeps the text as it was read, which is how the odd values get in; assigning a
        // PollingSwitch would write "0" or "1" instead.
        AppSettings.polling = SettingsValue<PollingSwitch>::FromText(c.before);
        open();
        QAction* suspend = action(QStringLiteral("SuspendPolling"));
        EXPECT_TRUE(suspend->isCheckable());
        EXPECT_EQ(suspend->isChecked(), c.markBefore);
        suspend->trigger();
        EXPECT_EQ(AppSettings.polling.text(), c.afterToggle);
        EXPECT_EQ(suspend->isChecked(), !c.markBefore);
    }
}

#ifdef _WIN32
// Windows names its ports itself: each COM entry says whether the system has that port.
TEST_P(PanelMenusTest, PortEntriesSayWhetherWindowsHasTheirPort)
{
    open();
    std::vector<int> present;
    // The expected ports come from the system the test runs on, so it holds whichever ports the
    // machine has.
    for (const ComPortEntry& port : ListComPorts())
        present.push_back(port.number);
    for (int n = 1; n <= 16; ++n) {
        QAction* com = action(QStringLiteral("COM_%1").arg(n));
        const bool has = std::find(present.begin(), present.end(), n) != present.end();
        EXPECT_EQ(com->toolTip(), QStringLiteral("COM%1: %2").arg(n).arg(has ? "present" : "not present"));
        EXPECT_EQ(com->statusTip(), com->toolTip());
        EXPECT_EQ(com->text(), QStringLiteral("COM%1").arg(n)) << "captions stay as they are";
    }
    EXPECT_FALSE(action(QStringLiteral("PortDevices"))->isVisible()) << "no links to keep on Windows";
}
#else
// Each COM entry says which device it stands for, read afresh when the menu opens.
TEST_P(PanelMenusTest, PortEntriesNameTheirDevice)
{
    const std::string folder = dir.path().toStdString();
    // The link lies in the settings folder and must exist before the window opens, since the tips
    // are read for the first time then.
    std::filesystem::create_symlink("/dev/null", folder + "/COM3");
    open();
    EXPECT_TRUE(action(QStringLiteral("COM_3"))->toolTip().contains(QStringLiteral("/dev/null")))
        << action(QStringLiteral("COM_3"))->toolTip().toStdString();
    EXPECT_EQ(action(QStringLiteral("COM_3"))->statusTip(), action(QStringLiteral("COM_3"))->toolTip());
    // COM2 has no link here, so its tip names the default device, numbered one lower than the
    // port.
    EXPECT_TRUE(action(QStringLiteral("COM_2"))->toolTip().contains(QStringLiteral("/dev/ttyUSB1")));
    EXPECT_EQ(action(QStringLiteral("COM_3"))->text(), QStringLiteral("COM3")) << "captions stay as they are";

    // The old link has to go first, because create_symlink throws if the name is taken. Only the
    // link is removed, not the device.
    std::filesystem::remove(folder + "/COM3");
    std::filesystem::create_symlink("/dev/zero", folder + "/COM3");
    // Emitted by hand in place of opening the menu, which is the moment the tips are read again;
    // without it the tip would still name the old device.
    emit window->findChild<QMenu*>(QStringLiteral("PortMenu"))->aboutToShow();
    EXPECT_TRUE(action(QStringLiteral("COM_3"))->toolTip().contains(QStringLiteral("/dev/zero")));
}

// Menus keep their entries' tips to themselves unless told; the port menu shows them.
TEST_P(PanelMenusTest, PortMenuShowsTheTipNamingTheDevice)
{
    std::filesystem::create_symlink("/dev/null", dir.path().toStdString() + "/COM3");
    open().show();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("PortMenu"));
    menu->popup(window->geometry().topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(action(QStringLiteral("COM_3"))).center();
    // A tooltip event needs the point both in the menu's coordinates and on the screen: the first
    // finds the entry, the second places the tip.
    QHelpEvent hover(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("COM3 → /dev/null"));
    // The tip belongs to the whole application, so it is hidden here lest the next test find it
    // still showing.
    QToolTip::hideText();
    menu->close();
}
#endif

// Import through the menu: the presets land in the settings and the file, and the
// tables window's buttons show the new titles at once.
TEST_P(PanelMenusTest, ImportedPresetsAreSavedAndShown)
{
    const QString csv = dir.filePath(QStringLiteral("presets.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two rows are enough to reach both banks: location 0 is the first main preset, and 12 is
        // the third sub preset, as the sub presets start at 10. The second name is quoted because
        // it holds a comma.
        f.write("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,"
                "Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n"
                "0,Tower,118.100000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
                "12,\"Marine, ch 16\",156.800000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n");
    }
    open();
    auto* menus = window->findChild<PanelMenus*>();
    ASSERT_NE(menus, nullptr);
    int messages = 0;
    // The file dialog and the message box are replaced, so only the rows dialog is real and needs
    // a click.
    menus->presetDialogs.openFileName = [&](QWidget*) { return csv; };
    menus->presetDialogs.message = [&](QWidget*, const QString&, const QString&, bool) { ++messages; };
    // The rows dialog opens with locations 0..19 picked; its Import button takes them.
    bool picked = false;
    // Queued before the entry is triggered, because trigger() does not return until the rows
    // dialog closes. The timer fires in the dialog's own event loop, and finds it by name among
    // the top-level windows.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("PresetImport") && w->isVisible())
                if (auto* import = w->findChild<QPushButton*>(QStringLiteral("import"))) {
                    picked = true;
                    import->click();
                }
    });
    action(QStringLiteral("ImportPresets"))->trigger();

    EXPECT_TRUE(picked);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "Tower");
    EXPECT_EQ(AppSettings.subPresets[2].title(), "Marine, ch 16");
    // A second Settings read from the file, so the check cannot be met by values that changed only
    // in memory.
    Settings onDisk;
    LoadSettings(dir.filePath(QStringLiteral("r30rmtpad.ini")).toStdString(), onDisk);
    EXPECT_EQ(onDisk.mainPresets[0].title(), "Tower");
    if (GetParam().tables) {
        // Button names count from 1 and the preset arrays from 0, so mainPreset1 shows
        // mainPresets[0] and subPreset3 shows subPresets[2].
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("mainPreset1"))->text(), QStringLiteral("Tower"));
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("subPreset3"))->text(),
                  QStringLiteral("Marine, ch 16"));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelMenusTest,
                         ::testing::Values(WindowCase{"FrontPanel", false, "COM port"},
                                           WindowCase{"Tables", true, "COM Port"}),
                         CaseName);

}  // namespace
