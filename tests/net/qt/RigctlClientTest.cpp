// SPDX-License-Identifier: GPL-3.0-or-later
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

constexpr int kDeadlineMs = 30000;

class RigctlClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rigctl = RigctlProgram();
        if (rigctl.isEmpty())
            GTEST_SKIP() << "rigctl not installed (Debian package libhamlib-utils)";
        const auto error = server.start("127.0.0.1", 0);
        ASSERT_FALSE(error) << error->toStdString();
    }

    // Runs rigctl with these commands while the event loop serves it.
    void run(const QStringList& commands)
    {
        const RigctlRun r = RunRigctl(server.port(), commands, kDeadlineMs);
        ASSERT_TRUE(r.finished) << "rigctl hung";
        out = r.out;
        err = r.err;
    }

    QString rigctl;
    FakeRigBackend backend;
    RigctlServer server{backend};
    QString out, err;
};

TEST_F(RigctlClientTest, FrequencyModeSideAndLevels)
{
    run({"f", "F", "430500000", "f", "m", "M", "AM", "0", "V", "Sub", "f", "l", "AF", "L", "SQL", "0.5", "l", "SQL",
         "v"});
    EXPECT_EQ(out.toStdString(),
              "145500000\n"
              "430500000\n"
              "FM\n15000\n"
              "433000000\n"
              "0.166667\n"
              "0.444444\n"
              "Sub\n")
        << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_EQ(backend.sides[0].hz, 430'500'000);
    EXPECT_EQ(backend.sides[0].mode, RigMode::AM);
    EXPECT_EQ(backend.sides[1].squelch, 4);
    // A new client: the library answers a mode read right after a set from its own cache.
    run({"m"});
    EXPECT_EQ(out.toStdString(), "AM\n8000\n") << err.toStdString();
}

TEST_F(RigctlClientTest, RefusalReachesTheClientAsRejected)
{
    backend.reply = FakeRigBackend::Reply::Refuse;
    run({"F", "430500000"});
    // rigctl reports a failed command on its standard output and carries on.
    EXPECT_TRUE(out.startsWith("set_freq: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Command rejected by the rig")) << out.toStdString();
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
    run({"T", "1", "t"});
    EXPECT_TRUE(out.startsWith("set_ptt: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Feature not available")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("\n0\n")) << "and reads back as receiving: " << out.toStdString();
}

TEST_F(RigctlClientTest, SplitReadsOffAndOnlyOffIsAccepted)
{
    run({"s"});
    EXPECT_EQ(out.toStdString(), "0\nMain\n") << err.toStdString();
    run({"S", "0", "VFOA"});
    EXPECT_EQ(out.toStdString(), "") << "accepted quietly";
    run({"S", "1", "VFOB"});
    EXPECT_TRUE(out.startsWith("set_split_vfo: error")) << out.toStdString();
    EXPECT_TRUE(out.contains("Feature not available")) << out.toStdString();
}

// The library keeps what \dump_state told it: its own dump shows each side's modes (MAIN
// all six, SUB AM and FM) and the passbands it will assume for each mode.
TEST_F(RigctlClientTest, LibraryLearnsEachSidesModesAndPassbands)
{
    run({"dump_state"});
    EXPECT_TRUE(out.contains("100000.000000 1300000000.000000 0x6f -1 -1 0x4000001 0x0\n"
                             "100000.000000 1300000000.000000 0x21 -1 -1 0x2000002 0x0\n"))
        << out.toStdString() << err.toStdString();
    run({"1"});
    for (const char* line : {"\tAM\tNormal: 8.0000 kHz,", "\tFM\tNormal: 15.0000 kHz,", "\tWFM\tNormal: 230.0000 kHz,",
                             "\tUSB\tNormal: 2.4000 kHz,", "\tCW\tNormal: 500.0 Hz,"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
}

}  // namespace
