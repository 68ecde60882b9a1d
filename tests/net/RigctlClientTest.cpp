// Hamlib's own rigctl client (model 2, "NET rigctl") against the server and a fake
// receiver: its opening handshake, then the commands a tracker or logger uses.
#include "FakeRigBackend.h"
#include "RigctlRun.h"
#include "RigctlServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Limit for one whole rigctl run, however many commands it is given.
constexpr int kDeadlineMs = 30000;

// Each test gets its own fake backend and server, and talks to them only through a real rigctl
// process.
class RigctlClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Looked up first, so that without rigctl the test is skipped before a server is started.
        rigctl = RigctlProgram();
        if (rigctl.isEmpty())
            GTEST_SKIP() << "rigctl not installed (Debian package libhamlib-utils)";
        // Port 0 lets the system pick a free one, which run() then reads from server.port().
        const auto error = server.start("127.0.0.1", 0);
        ASSERT_FALSE(error) << error->toStdString();
    }

    // Runs rigctl with these commands while the event loop serves it.
    void run(const QStringList& commands)
    {
        const RigctlRun r = RunRigctl(server.port(), commands, kDeadlineMs);
        // Leaves only run(), not the test calling it, whose own checks then see the old out and
        // err.
        ASSERT_TRUE(r.finished) << "rigctl hung";
        out = r.out;
        err = r.err;
    }

    QString rigctl;
    FakeRigBackend backend;
    // Takes the backend, so it must be declared after it.
    RigctlServer server{backend};
    QString out, err;
};

TEST_F(RigctlClientTest, FrequencyModeSideAndLevels)
{
    // Sets print nothing, so only the gets show up below. V Sub moves the later commands to the
    // other side.
    run({"f",   "F", "430500000", "f",  "m", "M",   "AM",  "0", "m",   "V",
         "Sub", "f", "l",         "AF", "L", "SQL", "0.5", "l", "SQL", "v"});
    // The squelch asked for as 0.5 is kept as 4 and reads back as 4/9, hence 0.444444.
    EXPECT_EQ(out.toStdString(),
              "145500000\n"
              "430500000\n"
              "FM\n0\n"
              "AM\n0\n"
              "433000000\n"
              "0.166667\n"
              "0.444444\n"
              "Sub\n")
        << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // Tuning and mode came before V and landed on side 0; the squelch came after it and landed on
    // side 1.
    EXPECT_EQ(backend.sides[0].hz, 430'500'000);
    EXPECT_EQ(backend.sides[0].mode, RigMode::AM);
    EXPECT_EQ(backend.sides[1].squelch, 4);
}

TEST_F(RigctlClientTest, RefusalReachesTheClientAsRejected)
{
    backend.reply = FakeRigBackend::Reply::Refuse;
    run({"F", "430500000"});
    // rigctl reports a failed command on its standard output and carries on.
    EXPECT_TRUE(out.startsWith("set_freq: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Command rejected by the rig")) << out.toStdString();
    // Still the starting frequency: a refused set must change nothing.
    EXPECT_EQ(backend.sides[0].hz, 145'500'000);
}

TEST_F(RigctlClientTest, TimeOutReachesTheClient)
{
    backend.reply = FakeRigBackend::Reply::TimeOut;
    run({"L", "AF", "0.5"});
    EXPECT_TRUE(out.startsWith("set_level: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Communication timed out")) << out.toStdString();
}

TEST_F(RigctlClientTest, TransmitIsRefused)
{
    // The fake's reply is left at its default, so this refusal does not come from Reply::Refuse.
    run({"T", "1", "t"});
    EXPECT_TRUE(out.startsWith("set_ptt: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Feature not available")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("\n0\n")) << "and reads back as receiving: " << out.toStdString();
}

}  // namespace
