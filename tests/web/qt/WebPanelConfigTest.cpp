// SPDX-License-Identifier: GPL-3.0-or-later
// The [web] group of vqr30-panel.conf: defaults, a round trip beside the other groups, the
// file kept to its owner, and entries a user mistyped.
#include "WebPanelConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes settings files into temporary folders, reads them through WebPanelConfig and compares the
// values, the text on disk and the file's permissions. This helper puts raw bytes under the name
// the tests use, so that a case can hold text that no settings writer would produce. A read yields
// a usable value for each entry whatever the file holds, and a write must leave the other groups
// alone. The table of odd cases prepends the group's heading itself, so its rows hold entries
// only.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("vqr30-panel.conf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The bytes may still be buffered here; the file's destructor flushes and closes it on return,
    // before the caller reads the path.
    f.write(text);
    return path;
}

TEST(WebPanelConfig, MissingFileGivesLoopbackPort8080OffWithoutPassword)
{
    QTemporaryDir dir;
    const WebPanelConfig c = WebPanelConfig::read(dir.filePath(QStringLiteral("vqr30-panel.conf")));
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.address, "127.0.0.1");
    EXPECT_EQ(c.port, 8080);
    EXPECT_FALSE(c.hasPassword());
}

TEST(WebPanelConfig, WrittenValuesReadBackOtherGroupsStayAndOnlyTheOwnerReads)
{
    QTemporaryDir dir;
    // Two groups that this class does not own, with a value of several words among them, to show
    // that a write keeps them as they were.
    const QString path = writeFile(dir, "[rigctl]\nenabled=true\nport=4533\n\n[list]\nwindow=1 2 3 4\n");
    WebPanelConfig c;
    c.enabled = true;
    c.address = "0.0.0.0";
    c.port = 18080;
    // Has the form of a stored hash, with 32 and 64 hex digits, but is no real one: reading and
    // writing carry the text along without checking it against a password.
    c.passwordHash = "pbkdf2-sha256$120000$00112233445566778899aabbccddeeff$" + QString(64, u'a');
    EXPECT_EQ(c.write(path), "");
    const WebPanelConfig back = WebPanelConfig::read(path);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.address, "0.0.0.0");
    EXPECT_EQ(back.port, 18080);
    EXPECT_EQ(back.passwordHash, c.passwordHash);
    // Read as plain bytes, since going through a settings reader would hide changes in layout.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[rigctl]\nenabled=true\nport=4533\n")) << text.constData();
    EXPECT_TRUE(text.contains("window=1 2 3 4")) << text.constData();
    // The entries are expected in alphabetical order, directly under their heading.
    EXPECT_TRUE(
        text.contains("[web]\naddress=0.0.0.0\nenabled=true\npassword=" + c.passwordHash.toLatin1() + "\nport=18080\n"))
        << text.constData();
#ifndef Q_OS_WIN
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks out all but the owner's read and write bits, so the result is empty only if nobody
    // else has a right and the file is not executable, which is mode 0600 or less; the next check
    // asks for both remaining bits.
    EXPECT_EQ(QFile::permissions(path) & (others | QFileDevice::ExeOwner), QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
#endif
}

// One row: the entries below the heading, then the four values that reading them must give.
struct OddCase {
    const char* name;
    QByteArray group;
    bool enabled;
    const char* address;
    int port;
    // Whether a login is asked for, not whether some password could ever match the entry.
    bool password;
};

class WebPanelConfigOdd : public ::testing::TestWithParam<OddCase> {};

TEST_P(WebPanelConfigOdd, ReadsToAClearValue)
{
    QTemporaryDir dir;
    const WebPanelConfig c = WebPanelConfig::read(writeFile(dir, "[web]\n" + GetParam().group));
    EXPECT_EQ(c.enabled, GetParam().enabled);
    EXPECT_EQ(c.address, GetParam().address);
    EXPECT_EQ(c.port, GetParam().port);
    EXPECT_EQ(c.hasPassword(), GetParam().password);
}

// A bad entry falls back to its own default, so port 70000 reads as 8080 and a mistyped address as
// 127.0.0.1. The commas matter because QSettings reads such a value as a list rather than a
// string: an address of that kind is dropped, while a password of that kind still counts as set.
INSTANTIATE_TEST_SUITE_P(
    WebPanelConfig, WebPanelConfigOdd,
    ::testing::Values(OddCase{"Empty", "", false, "127.0.0.1", 8080, false},
                      OddCase{"BlanksAroundValues", "enabled= TRUE \naddress= 192.168.1.5 \nport= 9000 \n", true,
                              "192.168.1.5", 9000, false},
                      OddCase{"OneIsOn", "enabled=1\n", true, "127.0.0.1", 8080, false},
                      OddCase{"WordsThatAreNoSwitch", "enabled=maybe\n", false, "127.0.0.1", 8080, false},
                      OddCase{"PortZero", "port=0\n", false, "127.0.0.1", 8080, false},
                      OddCase{"PortTooLarge", "port=70000\n", false, "127.0.0.1", 8080, false},
                      OddCase{"PortNegative", "port=-1\n", false, "127.0.0.1", 8080, false},
                      OddCase{"PortNotANumber", "port=http\n", false, "127.0.0.1", 8080, false},
                      OddCase{"AddressNoAddress", "address=my laptop\n", false, "127.0.0.1", 8080, false},
                      OddCase{"AddressAList", "address=1.2.3.4,5.6.7.8\n", false, "127.0.0.1", 8080, false},
                      OddCase{"AddressIPv6Loopback", "address=::1\n", false, "::1", 8080, false},
                      OddCase{"BytesThatAreNoText", QByteArray("address=\xff\xfe\x01\nport=\x80\x80\n", 22), false,
                              "127.0.0.1", 8080, false},
                      // A damaged password entry still asks for a login.
                      OddCase{"PasswordNoHashOfOurs", "password=hunter2\n", false, "127.0.0.1", 8080, true},
                      OddCase{"PasswordAList", "password=a,b\n", false, "127.0.0.1", 8080, true},
                      OddCase{"PasswordEmpty", "password=\n", false, "127.0.0.1", 8080, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebPanelConfig, LoopbackIsOnlyThisMachinesOwn)
{
    EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackAddress("::1"));
    EXPECT_FALSE(IsLoopbackAddress("0.0.0.0"));
    EXPECT_FALSE(IsLoopbackAddress("192.168.1.5"));
    EXPECT_FALSE(IsLoopbackAddress(""));
}

}  // namespace
