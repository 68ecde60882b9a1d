// SPDX-License-Identifier: GPL-3.0-or-later
// The [rigctl] group of vqr30-panel.conf: defaults, a round trip, and entries a user
// mistyped.
#include "RigctlConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes text as the config file inside dir and returns its path. The QFile closes when it goes
// out of scope, so the bytes are in the file before the caller reads it.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = RigctlConfigPath(dir.path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

TEST(RigctlConfig, MissingFileGivesLoopbackPort4532Off)
{
    QTemporaryDir dir;
    // Nothing was written into the folder, so read() has only its defaults to give.
    const RigctlConfig c = RigctlConfig::read(RigctlConfigPath(dir.path()));
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.address, "127.0.0.1");
    EXPECT_EQ(c.port, 4532);
    EXPECT_EQ(c.maxClients, 256);
}

TEST(RigctlConfig, WrittenValuesReadBackAndOtherGroupsStay)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[other]\nkeep=1\n");
    RigctlConfig c;
    c.enabled = true;
    c.address = "0.0.0.0";
    c.port = 14532;
    c.maxClients = 1000;
    // write() returns an empty text on success and a message on failure.
    EXPECT_EQ(c.write(path), "");
    const RigctlConfig back = RigctlConfig::read(path);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.address, "0.0.0.0");
    EXPECT_EQ(back.port, 14532);
    EXPECT_EQ(back.maxClients, 1000);
    // Read as raw bytes, since RigctlConfig itself shows nothing of other groups.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_TRUE(f.readAll().contains("keep=1"));
}

TEST(RigctlConfig, MistypedEntriesKeepTheirDefaults)
{
    // The same text goes into port and max_clients. 70000 is past the 16-bit port range (65535)
    // and must be turned down as a client limit too. Each pass has its own folder, so no entry
    // carries over.
    for (const QByteArray bad : {"abc", "0", "70000", "-1", ""}) {
        QTemporaryDir dir;
        const RigctlConfig c = RigctlConfig::read(
            writeFile(dir, "[rigctl]\nenabled=maybe\naddress=\nport=" + bad + "\nmax_clients=" + bad + "\n"));
        EXPECT_FALSE(c.enabled) << bad.constData();
        EXPECT_EQ(c.address, "127.0.0.1");
        EXPECT_EQ(c.port, 4532) << bad.constData();
        EXPECT_EQ(c.maxClients, 256) << bad.constData();
    }
}

TEST(RigctlConfig, UnwritableFileSaysSo)
{
    QTemporaryDir dir;
    // A file where the folder should be stops even root.
    const QString blocker = writeFile(dir, "");
    RigctlConfig c;
    EXPECT_NE(c.write(blocker + "/vqr30-panel.conf"), "");
}

}  // namespace
