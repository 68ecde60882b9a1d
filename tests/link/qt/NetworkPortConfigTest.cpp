// SPDX-License-Identifier: GPL-3.0-or-later
// The [ports] group of vqr30-panel.conf: what a COM port with a network entry shows in its
// tip, and how "Port devices…" writes and removes entries beside the links.
#include "NetworkPortConfig.h"
#include "PortLinkWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NetworkPortConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.path();
    }
    void writeConf(const QByteArray& text)
    {
        QFile f(PanelConfigFile(folder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString com(int n) const { return QDir(folder).filePath(QStringLiteral("COM%1").arg(n)); }

    QTemporaryDir root;
    QString folder;
};

#ifndef Q_OS_WIN
TEST_F(NetworkPortConfigTest, HandWrittenEntriesAreReadAndShownInTheTips)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/ttyUSB7"), com(3)));
    writeConf("[rigctl]\nenabled=true\n\n[ports]\nCOM3=rfc2217://shack-pi:2217\nCOM4 = tcp://mast-box:3001 \n"
              "COM5=shack-pi:2217\n");
    const NetworkPortEntry com3 = ReadNetworkPort(folder, 3);
    ASSERT_TRUE(com3.address);
    EXPECT_EQ(com3.address->host, "shack-pi");
    EXPECT_EQ(com3.address->port, 2217);
    EXPECT_EQ(ReadNetworkPort(folder, 4).address->protocol, NetworkPortAddress::Protocol::RawTcp);
    EXPECT_TRUE(ReadNetworkPort(folder, 5).present());
    EXPECT_FALSE(ReadNetworkPort(folder, 5).address);
    EXPECT_FALSE(ReadNetworkPort(folder, 6).present());

    // The entry wins over the link that is still there.
    EXPECT_EQ(PortLinkTip(folder, 3), QStringLiteral("COM3 → rfc2217://shack-pi:2217 (network)"));
    EXPECT_EQ(PortLinkTip(folder, 4), QStringLiteral("COM4 → tcp://mast-box:3001 (network)"));
    EXPECT_EQ(PortLinkTip(folder, 5), QStringLiteral("COM5: \"shack-pi:2217\" in [ports] is no network address"));
    EXPECT_EQ(PortLinkTip(folder, 6), QStringLiteral("COM6 → /dev/ttyUSB5 (default)"));
    EXPECT_EQ(BadNetworkEntryLine(5, folder, QStringLiteral("shack-pi:2217")),
              QStringLiteral("COM5 (%1): \"shack-pi:2217\" in [ports] is no address; write rfc2217://host:port or "
                             "tcp://host:port.")
                  .arg(QDir::toNativeSeparators(PanelConfigFile(folder))));
#ifdef Q_OS_WIN
    // The file as Windows writes paths: the line goes into a box.
    EXPECT_FALSE(BadNetworkEntryLine(5, folder, QStringLiteral("x"))
                     .section(QStringLiteral("):"), 0, 0)
                     .contains(QLatin1Char('/')));
#endif
}

TEST_F(NetworkPortConfigTest, ApplyWritesEntriesKeepsLinksAndOtherGroups)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/ttyUSB7"), com(3)));
    writeConf("[rigctl]\nenabled=true\nport=4533\n");
    EXPECT_TRUE(ApplyPortLinks(
                    folder, {{3, QStringLiteral("rfc2217://shack-pi:2217")}, {4, QStringLiteral("tcp://[::1]:3001")}})
                    .isEmpty());
    EXPECT_EQ(ReadNetworkPort(folder, 3).text, QStringLiteral("rfc2217://shack-pi:2217"));
    EXPECT_EQ(ReadNetworkPort(folder, 4).text, QStringLiteral("tcp://[::1]:3001"));
    // The link stays for when the entry goes; the network server's settings stay too.
    EXPECT_EQ(QFileInfo(com(3)).symLinkTarget(), QStringLiteral("/dev/ttyUSB7"));
    const QSettings conf(PanelConfigFile(folder), QSettings::IniFormat);
    EXPECT_EQ(conf.value(QStringLiteral("rigctl/port")).toString(), QStringLiteral("4533"));

    // A device picked again removes the entry; none removes entry and link.
    EXPECT_TRUE(ApplyPortLinks(folder, {{3, QStringLiteral("/dev/ttyUSB7")}, {4, QString()}}).isEmpty());
    EXPECT_FALSE(ReadNetworkPort(folder, 3).present());
    EXPECT_FALSE(ReadNetworkPort(folder, 4).present());
    EXPECT_EQ(QFileInfo(com(3)).symLinkTarget(), QStringLiteral("/dev/ttyUSB7"));

    // What is no address is refused and written nowhere.
    const QStringList failures = ApplyPortLinks(folder, {{5, QStringLiteral("tcp://shack pi:1")}});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("COM5:")));
    EXPECT_FALSE(ReadNetworkPort(folder, 5).present());
}

#else
// Windows has no links: a port's tip says where its entry leads, or whether the system
// has that COM port. The entries are written by hand there (no Port devices dialog).
TEST_F(NetworkPortConfigTest, EntriesLeadTheWindowsPortsToTheNetwork)
{
    writeConf("[rigctl]\nport=4533\n\n[ports]\nCOM3=rfc2217://shack-pi:2217\nCOM5=shack-pi:2217\n");
    EXPECT_EQ(PortLinkTip(folder, 3), QStringLiteral("COM3 → rfc2217://shack-pi:2217 (network)"));
    EXPECT_EQ(PortLinkTip(folder, 5), QStringLiteral("COM5: \"shack-pi:2217\" in [ports] is no network address"));
    EXPECT_TRUE(PortLinkTip(folder, 6).startsWith(QStringLiteral("COM6: "))) << PortLinkTip(folder, 6).toStdString();
    EXPECT_EQ(ReadPortLinks(folder)[2].network, QStringLiteral("rfc2217://shack-pi:2217"));
}
#endif

TEST_F(NetworkPortConfigTest, NoFileIsNoEntryAndRemovingMakesNoFile)
{
    EXPECT_FALSE(ReadNetworkPort(folder, 1).present());
    EXPECT_TRUE(WriteNetworkPort(folder, 1, QString()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PanelConfigFile(folder)));
}

}  // namespace
