// SPDX-License-Identifier: GPL-3.0-or-later
// A receiver that does not answer, as both windows show it: the caption names the port
// whose receiver is silent (and so does the state text other displays follow), the
// frequencies fade, and everything is as before at the receiver's next line.
#include "AppSettings.h"
#include "FakePortServices.h"
#include "FrontPanelWindow.h"
#include "PortStatusCaption.h"
#include "SettingsStore.h"
#include "TablesWindow.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs one scenario against two kinds of window, picked by the WindowCase parameter. The fixture
// builds the window on a fake serial port and a fake clock, so the test itself decides when a poll
// goes out, when a line comes back and how much time passes. It drives the engine by hand through
// pollTick and tick, then reads the outcome from the window title, the state text, the recorded
// stateChanged signals and the pixels of the frequency display.
struct WindowCase {
    const char* name;
    bool frontPanel;
    const char* display;  // the object that shows the MAIN frequency
};

class SilentReceiver : public ::testing::TestWithParam<WindowCase> {
protected:
    // Declaration order matters: store is built from dir's path and AppSettings refers into store,
    // so each must come after the one it uses.
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppSettings.comPort = PortChoice::Port(3);
        // port is still null here; it has to be filled in by the time the window is up, which the
        // check after the exposure wait confirms.
        LinkServices s = FakePortServices(port, clock);
        if (GetParam().frontPanel)
            window = new FrontPanelWindow(store, s);
        else
            window = new TablesWindow(store, s);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        ASSERT_TRUE(port && port->opened);
        ASSERT_NE(window->portStatus(), nullptr);
        // Connected only once the window is exposed, so states holds no signal from the start-up.
        QObject::connect(window->portStatus(), &PortStatusCaption::stateChanged,
                         [this](const QString& text) { states.push_back(text); });
    }

    // Runs before the fixture's members are destroyed, so the window goes while store still
    // exists. If no window was made the pointer is null, and deleting null does nothing.
    void TearDown() override { delete window.data(); }

    LinkEngine& engine() { return window->driver().engine(); }

    // The next poll goes out and is answered with `reply`, or with nothing.
    void poll(const char* reply)
    {
        engine().pollTick();
        engine().tick();
        ASSERT_FALSE(port->lines().empty());
        if (reply)
            port->answer(port->lines().back(), reply);
        // The second tick lets the engine take in the reply; without it the line would still be
        // waiting at the port.
        engine().tick();
    }

    // The darkest grey level drawn where the MAIN frequency shows.
    int darkest()
    {
        auto* display = window->findChild<QWidget*>(QString::fromLatin1(GetParam().display));
        EXPECT_NE(display, nullptr);
        if (!display)
            return -1;
        const QImage image = display->grab().toImage();
        // Starts at white, so any darker pixel lowers it; the digits' ink decides the result, not
        // the background.
        int dark = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    QPointer<PanelWindow> window;
    std::vector<QString> states;
};

TEST_P(SilentReceiver, CaptionNamesThePortAndTheFrequenciesFadeUntilTheNextLine)
{
    const QString silent = QStringLiteral("the receiver on COM3 does not answer");
    poll("145.500000");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30"));
    const int fresh = darkest();
    EXPECT_LT(fresh, 40) << "black digits";

    poll(nullptr);
    // Advances by exactly the limit, which must not yet count as silence; the 0.1 added below tips
    // it over.
    clock->advance(engine().silenceLimit);
    engine().tick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30")) << "not before the limit";
    clock->advance(0.1);
    engine().tick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30 — ") + silent);
    EXPECT_EQ(window->portStatus()->stateText(), silent);
    EXPECT_EQ(states, std::vector<QString>{silent});
    const int stale = darkest();
    // Relative to the fresh digits: if those measured 10, the faded ones must lie between 51 and
    // 199.
    EXPECT_GT(stale, fresh + 40) << "faded digits";
    EXPECT_LT(stale, 200) << "still readable";

    // A late answer to the query already sent is enough to end the silence; no new poll is needed.
    port->answer(port->lines().back(), "145.500000");
    engine().tick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VQ-R30"));
    // The empty text marks the return to normal. The outer parentheses keep the comma in the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(states, (std::vector<QString>{silent, QString()}));
    EXPECT_EQ(darkest(), fresh);
}

INSTANTIATE_TEST_SUITE_P(Windows, SilentReceiver,
                         ::testing::Values(WindowCase{"FrontPanel", true, "mainFrequencyBox"},
                                           WindowCase{"Tables", false, "mainFrequencyBox"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
