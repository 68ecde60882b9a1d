// The cable pulled and put back: the front panel window against the real vqr30-sim
// program, which hangs up and is started again on the same COMn link. The window opens
// the port again by itself; a pick of another port while it waits wins.
#include "AppSettings.h"
#include "Form1.h"
#include "SerialPort.h"
#include "SimProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace e2e {
namespace {

constexpr int kDeadlineMs = 8000;

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = SettingsPath(dir.path().toStdString());
        std::ofstream(settingsPath, std::ios::binary) << "ComPort=3\r\nFrqPoling=1\r\nWinMode=1\r\n";
        LoadSettings(settingsPath);
    }

    void TearDown() override
    {
        if (form) {
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete form.data();
        }
        sims.clear();
    }

    bool startSimulator(int port, const QStringList& options = {})
    {
        auto& sim = sims[port];
        if (!sim)
            sim = std::make_unique<SimProcess>(dir.path(), port);
        return sim->start(options);
    }

    void openWindow()
    {
        LinkServices services;
        services.makePort = [folder = dir.path()] { return std::make_unique<SerialPort>(folder); };
        services.notify = [this](const QString& text) { notes.push_back(text); };
        services.settlePasses = 10;
        form = new Form1(std::move(services), settingsPath);
        form->show();
        QObject::connect(&form->driver(), &LinkDriver::replyReceived, form, [this] { ++replies; });
    }

    // The cable is pulled: the simulator hangs up after a few answers and leaves.
    void pullTheCable()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sims[3]->running(); }, kDeadlineMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->driver().port().isOpen(); }, kDeadlineMs));
        EXPECT_EQ(form->driver().waitingFor(), 3);
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("waiting"))) << form->windowTitle().toStdString();
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Text2_0"))->text(), QStringLiteral("."));
    }

    QTemporaryDir dir;
    std::string settingsPath;
    std::map<int, std::unique_ptr<SimProcess>> sims;
    QPointer<Form1> form;
    std::vector<QString> notes;
    int replies = 0;
};

TEST_F(Reconnect, PortOpensAgainByItselfWhenTheReceiverComesBack)
{
    ASSERT_TRUE(startSimulator(3, {"--hangup-after", "4"}));
    openWindow();
    ASSERT_TRUE(form->driver().port().isOpen());
    pullTheCable();

    // Two seconds without the receiver, then it is back on the same link.
    QTest::qWait(2000);
    EXPECT_FALSE(form->driver().port().isOpen());
    ASSERT_TRUE(startSimulator(3));
    const int before = replies;
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies >= before + 2; }, kDeadlineMs)) << "polling did not resume";
    EXPECT_LT(back.elapsed(), 3000) << "polling resumed only after " << back.elapsed() << " ms";
    EXPECT_TRUE(form->driver().port().isOpen());
    EXPECT_EQ(form->driver().waitingFor(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VQ-R30"));
    EXPECT_EQ(AppSettings.ComPort, "3");
    EXPECT_LE(notes.size(), 1u) << "the no-port box comes at most once per pulled cable";
}

TEST_F(Reconnect, APickOfAnotherPortDuringTheWaitWins)
{
    ASSERT_TRUE(startSimulator(3, {"--hangup-after", "4"}));
    ASSERT_TRUE(startSimulator(4));
    openWindow();
    pullTheCable();

    form->driver().comClick(4);
    ASSERT_TRUE(form->driver().port().isOpen());
    EXPECT_EQ(form->driver().waitingFor(), 0);
    EXPECT_EQ(form->driver().port().commPort(), 4);

    // The first receiver comes back: the window stays with the port the user picked.
    ASSERT_TRUE(startSimulator(3));
    QTest::qWait(2500);
    EXPECT_EQ(form->driver().port().commPort(), 4);
    EXPECT_EQ(AppSettings.ComPort, "4");
    EXPECT_TRUE(form->driver().port().isOpen());
}

}  // namespace
}  // namespace e2e
