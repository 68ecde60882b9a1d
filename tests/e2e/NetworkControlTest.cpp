// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's own rigctl client against the program: the network server, the open window's
// link, the real serial port on a pseudo-terminal and the receiver model at its far end.
// What the client sets reaches the receiver and shows in the window.
#include "NetworkControl.h"
#include "AppSettings.h"
#include "FrequencyFields.h"
#include "LineLog.h"
#include "LinkMessages.h"
#include "ModelPump.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "RigctlRun.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "WindowSwitcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kPort = 3;
constexpr int kDeadlineMs = 30000;

struct WindowCase {
    const char* name;
    int mode;  // 1 front panel, 2 tables window
};

class NetworkControlE2e : public ::testing::TestWithParam<WindowCase> {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        rigctl = RigctlProgram();
        if (rigctl.isEmpty())
            GTEST_SKIP() << "rigctl not installed (Debian package libhamlib-utils)";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), kPort)) << pty.error();
        AppSettings.comPort = PortChoice::Port(kPort);
        network = std::make_unique<NetworkControl>(dir.path());
        const auto error = network->server().start(QStringLiteral("127.0.0.1"), 0);
        ASSERT_FALSE(error) << error->toStdString();
        LinkServices services;
        const QString folder = dir.path();
        services.makePort = [folder] { return std::make_unique<SerialPort>(folder); };
        services.notify = [](LinkMessage message) { ADD_FAILURE() << LinkMessageText(message).toStdString(); };
        services.settleMs = 0;
        services.lineLog = log;
        network->recordRequestsIn(log);
        switcher = std::make_unique<WindowSwitcher>(store, services, network.get());
        switcher->switchTo(GetParam().mode);
    }

    void TearDown() override
    {
        if (switcher && switcher->current())
            switcher->current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switcher.reset();
        network.reset();
    }

    // Runs rigctl with these commands while the event loop serves it.
    QString run(const QStringList& commands)
    {
        const RigctlRun r = RunRigctl(network->server().port(), commands, kDeadlineMs);
        EXPECT_TRUE(r.finished) << "rigctl hung";
        return r.out;
    }

    QString mainFrequencyShown()
    {
        QWidget* field = MainFrequencyField(switcher->current());
        return field ? field->property("text").toString() : QString();
    }

    QString rigctl;
    PtyEndpoint pty;
    ReceiverModel model;
    ModelPump pump{pty, model};
    std::shared_ptr<LineLog> log = std::make_shared<LineLog>();
    std::unique_ptr<NetworkControl> network;
    std::unique_ptr<WindowSwitcher> switcher;
};

TEST_P(NetworkControlE2e, ClientReadsAndSetsTheReceiverThroughTheWindow)
{
    const QString out = run(
        {"f", "F", "430500000", "f", "m", "M", "AM", "0", "V", "Sub", "f", "l", "AF", "L", "SQL", "0.5", "l", "SQL"});
    EXPECT_EQ(out.toStdString(),
              "145500000\n"
              "430500000\n"
              "FM\n15000\n"
              "433000000\n"
              "0.166667\n"
              "0.444444\n");
    // A new client: the library answers a mode read right after a set from its own cache.
    EXPECT_EQ(run({"m"}).toStdString(), "AM\n8000\n");
    EXPECT_EQ(model.side(0).frequencyHz, 430'500'000);
    EXPECT_EQ(model.side(0).mode, "AM");
    EXPECT_EQ(model.side(1).squelch, 4);
    // The line log shows the clients' requests among the link's own lines.
    bool logged = false;
    for (std::size_t i = 0; i < log->size(); ++i)
        logged =
            logged || (log->at(i).kind == LineKind::Network && log->at(i).text == "network client: VA~FW00430500000");
    EXPECT_TRUE(logged);
    // The window shows it as if the user had set it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainFrequencyShown() == QLatin1String("430.500000"); }, kDeadlineMs))
        << mainFrequencyShown().toStdString();
}

TEST_P(NetworkControlE2e, RefusedAndUnsupportedRequestsGetTheirErrors)
{
    // Beyond the receiver's range: it answers NG.
    const QString refused = run({"F", "2000000000"});
    EXPECT_TRUE(refused.contains(QStringLiteral("Command rejected"))) << refused.toStdString();
    const QString transmit = run({"T", "1"});
    EXPECT_TRUE(transmit.contains(QStringLiteral("Feature not available"))) << transmit.toStdString();
    EXPECT_EQ(model.side(0).frequencyHz, 145'500'000);
}

// The window is replaced while a set from the network waits in its queue: the next
// window's link puts it to the receiver and the client gets its answer.
TEST_P(NetworkControlE2e, SetDuringAWindowSwitchIsAnsweredByTheNextWindow)
{
    const int other = GetParam().mode == 1 ? 2 : 1;
    bool switched = false;
    network->backend().onRequest = [&](const std::string&) {
        if (!switched) {
            switched = true;
            QTimer::singleShot(0, switcher.get(), [&] { switcher->switchTo(other); });
        }
    };
    const QString out = run({"F", "118100000", "f"});
    EXPECT_TRUE(switched);
    EXPECT_EQ(out.toStdString(), "118100000\n");
    EXPECT_EQ(model.side(0).frequencyHz, 118'100'000);
    EXPECT_EQ(switcher->current()->objectName(),
              other == 1 ? QStringLiteral("FrontPanelWindow") : QStringLiteral("TablesWindow"));
}

INSTANTIATE_TEST_SUITE_P(Windows, NetworkControlE2e,
                         ::testing::Values(WindowCase{"FrontPanel", 1}, WindowCase{"Tables", 2}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
