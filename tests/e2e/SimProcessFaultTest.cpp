// SPDX-License-Identifier: GPL-3.0-or-later
// The front panel window against the real vqr30-sim program and its fault options: the
// binary as a user runs it, on its own pseudo-terminal, in another process.
#include "AppSettings.h"
#include "FrequencyFields.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "SimProcess.h"
#include "TickWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace e2e {
namespace {

constexpr int kDeadlineMs = 8000;

struct SimFault {
    const char* name;
    QStringList options;
    double replyTimeout;
    // The simulator ends by itself (hang-up): a new one is started and the port picked again.
    bool simulatorLeaves;
};

const SimFault kSimFaults[] = {
    {"HangUpAfterThirdCommand", {"--hangup-after", "3"}, 0.5, true},
    // About one stray byte a second: it spoils the line it runs into, the rest get
    // through. (Much more, and the link crawls: a stray byte spoils the next echo, and a
    // tick that finds bytes waiting neither sends nor gives a command up.)
    {"Noise", {"--noise", "1", "--seed", "5"}, 0.5, false},
    {"DelayLongerThanATick", {"--delay", "300"}, 60.0, false},
    {"CrOnly", {"--cr-only"}, 60.0, false},
};

class SimProcessFaults : public ::testing::TestWithParam<SimFault> {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = SettingsPath(dir.path().toStdString());
        std::ofstream(settingsPath, std::ios::binary) << "ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n";
        LoadSettings(settingsPath, AppSettings);
    }

    void TearDown() override
    {
        watch.reset();
        if (form) {
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete form.data();
        }
        sim.stop();
    }

    bool startSimulator(const QStringList& options) { return sim.start(options, kDeadlineMs); }

    void openWindow()
    {
        LinkServices services;
        services.makePort = [folder = dir.path()] { return std::make_unique<SerialPort>(folder); };
        services.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        services.settleMs = 0;
        form = new FrontPanelWindow(store, std::move(services));
        form->show();
        watch = std::make_unique<TickWatch>(form->driver().tickTimer());
    }

    QString shown(int side) const { return form->findChild<QLabel*>(FrontPanelFrequencyName(side))->text(); }

    std::string settingsPath;
    SimProcess sim{dir.path(), 3};
    QPointer<FrontPanelWindow> form;
    std::unique_ptr<TickWatch> watch;
    std::vector<QString> notes;
};

TEST_P(SimProcessFaults, FrontPanelKeepsTickingAndShowsTheReceiverAgain)
{
    const SimFault& fault = GetParam();
    ASSERT_TRUE(startSimulator(fault.options)) << "vqr30-sim " << fault.options.join(' ').toStdString();
    openWindow();
    ASSERT_TRUE(form->driver().port().isOpen());
    form->driver().engine().replyTimeout = fault.replyTimeout;

    int replies = 0;
    QObject::connect(&form->driver(), &LinkDriver::replyReceived, form, [&replies] { ++replies; });

    // A few seconds under the fault: fifteen of the front panel's 200 ms ticks.
    const int ticksBefore = watch->ticks();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch->ticks() >= ticksBefore + 15 && replies >= 2; }, kDeadlineMs));
    EXPECT_GE(replies, 2) << "the link stalled";
    EXPECT_GE(watch->ticks(), 3000 / 200 / 3);
    EXPECT_LT(watch->longestGapMs(), 1500);

    if (fault.simulatorLeaves) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.running(); }, kDeadlineMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->driver().port().isOpen(); }, kDeadlineMs));
        EXPECT_EQ(shown(0), QStringLiteral("."));
        // The cable goes back in, and the user picks the port again.
        ASSERT_TRUE(startSimulator({}));
        notes.clear();
        form->driver().pickPort(3);
        ASSERT_TRUE(form->driver().port().isOpen());
    }

    // The field is refreshed from the receiver, not left from before the fault.
    form->findChild<QLabel*>(QStringLiteral("mainFrequency"))->setText(QStringLiteral("-"));
    // Without CR LF the reply after an echo in the same read loses its first character.
    const QString expected =
        fault.options.contains("--cr-only") ? QStringLiteral("45.500000") : QStringLiteral("145.500000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(0) == expected; }, 2 * kDeadlineMs))
        << "MAIN shows " << shown(0).toStdString();
    EXPECT_TRUE(notes.empty()) << notes.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, SimProcessFaults, ::testing::ValuesIn(kSimFaults),
                         [](const ::testing::TestParamInfo<SimFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
