// SPDX-License-Identifier: GPL-3.0-or-later
// The COMn links of the settings folder, in a temporary folder of fake devices: regular
// files stand in for the devices.
#include "PortLinkWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a small tree for each test: conf holds a good link (COM1), a dangling link (COM2), a
// plain file (COM5) and a directory (COM6), while dev holds the targets. The tests read the ports
// back, or pass a list of changes to ApplyPortLinks and then look at the links, the returned
// failure lines and the bytes of the targets. Those bytes matter because a write that followed a
// link would land in the device and not in conf.
class PortLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("conf")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dev")));
        // The folder has to be set before the first com() call below, because com() builds its
        // paths from it.
        folder = root.filePath(QStringLiteral("conf"));
        cableA = makeDevice(QStringLiteral("ttyUSB0"));
        cableB = makeDevice(QStringLiteral("ttyUSB1"));
        // This path is only named and no file is made for it, so the COM2 link dangles.
        gone = root.filePath(QStringLiteral("dev/ttyUSB7"));

        ASSERT_TRUE(QFile::link(cableA, com(1)));
        ASSERT_TRUE(QFile::link(gone, com(2)));
        // COM5 and COM6 take up a port's name with something other than a link, once as a file and
        // once as a directory.
        writeFile(com(5), "kept on purpose");
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("COM6")));
    }

    // The file's content is its own name, so a test can tell an untouched device from one that was
    // overwritten or swapped.
    QString makeDevice(const QString& name)
    {
        const QString path = root.filePath(QStringLiteral("dev/") + name);
        writeFile(path, name.toLatin1());
        return path;
    }
    // Returns void because ASSERT_TRUE can only return from a void function. A failure here leaves
    // just this helper, and the caller goes on. The QFile destructor flushes and closes the file.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, which matches none of the contents the tests
    // expect, so the comparison fails.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString com(int n) const { return QDir(folder).filePath(QStringLiteral("COM%1").arg(n)); }

    QTemporaryDir root;
    QString folder, cableA, cableB, gone;
};

TEST_F(PortLinksTest, ReadsEachPortAsLinkedMissingDefaultOrNotALink)
{
    const QList<PortLink> links = ReadPortLinks(folder);
    // The list has an entry for each of COM1 to COM16, linked or not, and index n - 1 holds COMn.
    ASSERT_EQ(links.size(), 16);
    EXPECT_EQ(links[0].state, PortLinkState::Linked);
    EXPECT_EQ(links[0].target, cableA);
    EXPECT_EQ(links[1].state, PortLinkState::Missing);
    EXPECT_EQ(links[1].target, gone);
    EXPECT_EQ(links[2].state, PortLinkState::Default);
    // Without a link, COMn falls back to /dev/ttyUSB(n - 1): COM3 gives ttyUSB2, and COM16 below
    // gives ttyUSB15.
    EXPECT_EQ(links[2].target, QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(links[4].state, PortLinkState::NotALink);
    EXPECT_EQ(links[5].state, PortLinkState::NotALink);
    EXPECT_EQ(links[15].number, 16);
    EXPECT_EQ(links[15].target, QStringLiteral("/dev/ttyUSB15"));
}

TEST_F(PortLinksTest, TipSaysWhereThePortLeads)
{
    EXPECT_EQ(PortLinkTip(folder, 1), QStringLiteral("COM1 → ") + cableA);
    EXPECT_EQ(PortLinkTip(folder, 2), QStringLiteral("COM2: device missing (%1)").arg(gone));
    EXPECT_EQ(PortLinkTip(folder, 3), QStringLiteral("COM3 → /dev/ttyUSB2 (default)"));
    EXPECT_EQ(PortLinkTip(folder, 5), QStringLiteral("COM5 → %1 (not a link)").arg(com(5)));
    // A settings folder that does not exist reads like one without links, so the default is shown
    // and not an error.
    EXPECT_EQ(PortLinkTip(root.filePath(QStringLiteral("no-such-folder")), 1),
              QStringLiteral("COM1 → /dev/ttyUSB0 (default)"));
}

TEST_F(PortLinksTest, AppliesNewReplacedAndRemovedLinksWithoutTouchingDevices)
{
    // An empty target asks for removal. This list makes a link, replaces one, removes a dangling
    // one and removes one that was not there, which is no failure. COM1, COM3, COM5 and COM6
    // remain in the folder.
    const QStringList failures = ApplyPortLinks(folder, {{3, cableB}, {1, cableB}, {2, QString()}, {4, QString()}});
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    EXPECT_EQ(QFileInfo(com(3)).symLinkTarget(), cableB);
    EXPECT_EQ(QFileInfo(com(1)).symLinkTarget(), cableB);
    // exists() follows the link and would be false for a dangling one too, so isSymLink() is what
    // shows that the link itself is gone.
    EXPECT_FALSE(QFileInfo(com(2)).isSymLink());
    EXPECT_FALSE(QFileInfo(com(2)).exists());
    EXPECT_FALSE(QFileInfo(com(4)).exists());
    // The device the old link pointed at is still there, untouched.
    EXPECT_EQ(contents(cableA), QByteArray("ttyUSB0"));
    EXPECT_EQ(contents(cableB), QByteArray("ttyUSB1"));
    // No temporary link is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 4);

    // Removing the link to a device removes only the link.
    EXPECT_TRUE(ApplyPortLinks(folder, {{1, QString()}}).isEmpty());
    EXPECT_FALSE(QFileInfo(com(1)).isSymLink());
    EXPECT_EQ(contents(cableB), QByteArray("ttyUSB1"));
}

TEST_F(PortLinksTest, FileOrFolderNamedComIsLeftAloneAndReported)
{
    // COM5 is listed twice, once to link and once to remove, and each request gets its own line.
    // With COM6 that makes three failures, in the order of the list.
    const QStringList failures = ApplyPortLinks(folder, {{5, cableA}, {6, QString()}, {5, QString()}, {7, cableA}});
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("COM5 in "))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith(QStringLiteral("is not a link; left as it is")));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("COM6 in ")));
    EXPECT_EQ(contents(com(5)), QByteArray("kept on purpose"));
    EXPECT_TRUE(QFileInfo(com(6)).isDir());
    // The others of the same call are done.
    EXPECT_EQ(QFileInfo(com(7)).symLinkTarget(), cableA);
}

TEST_F(PortLinksTest, RefusesPortNumbersAndTargetsThatAreNoDevicePaths)
{
    // Port numbers run from 1 to 16, so 0 and 17 fall just outside either end. The third entry has
    // a good number but a relative target.
    const QStringList failures =
        ApplyPortLinks(folder, {{0, cableA}, {17, cableA}, {3, QStringLiteral("dev/ttyUSB0")}});
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0], QStringLiteral("COM0: no such port"));
    EXPECT_EQ(failures[1], QStringLiteral("COM17: no such port"));
    EXPECT_TRUE(failures[2].contains(QStringLiteral("no absolute device path")));
    EXPECT_FALSE(QFileInfo(com(3)).exists());
}

TEST_F(PortLinksTest, SameTargetChangesNothingAndMissingFolderIsMade)
{
    // COM1 already leads to cableA, so asking for it again must succeed and leave the target as it
    // was.
    EXPECT_TRUE(ApplyPortLinks(folder, {{1, cableA}}).isEmpty());
    EXPECT_EQ(QFileInfo(com(1)).symLinkTarget(), cableA);

    // Neither new nor new/conf exists yet, so the link made below needs both levels created.
    const QString fresh = root.filePath(QStringLiteral("new/conf"));
    EXPECT_TRUE(ApplyPortLinks(fresh, {{2, QString()}}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "removing nothing makes no folder";
    EXPECT_TRUE(ApplyPortLinks(fresh, {{2, cableA}}).isEmpty());
    EXPECT_EQ(QFileInfo(QDir(fresh).filePath(QStringLiteral("COM2"))).symLinkTarget(), cableA);
}

TEST_F(PortLinksTest, StableNameFromTheByIdFolder)
{
    const QString byId = root.filePath(QStringLiteral("by-id"));
    ASSERT_TRUE(QDir().mkpath(byId));
    const QString stable = QDir(byId).filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A900abcd-if00-port0"));
    // A relative link target is resolved from the folder that holds the link, so
    // by-id/../dev/ttyUSB1 is cableB.
    ASSERT_TRUE(QFile::link(QStringLiteral("../dev/ttyUSB1"), stable));

    EXPECT_EQ(StableDeviceName(cableB, byId), stable);
    // No entry leads to cableA, so its own path comes back unchanged. The same holds below, where
    // the by-id folder is missing.
    EXPECT_EQ(StableDeviceName(cableA, byId), cableA);
    EXPECT_EQ(StableDeviceName(cableA, root.filePath(QStringLiteral("no-by-id"))), cableA);
}

TEST(PortDevice, LabelNamesWhatIsKnown)
{
    PortDevice d{QStringLiteral("/dev/serial/by-id/usb-FTDI_X"), QStringLiteral("/dev/ttyUSB0"),
                 QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"), QStringLiteral("A900abcd")};
    EXPECT_EQ(d.label(),
              QStringLiteral("/dev/serial/by-id/usb-FTDI_X (FT232R USB UART, FTDI, serial A900abcd, /dev/ttyUSB0)"));
    // With both paths equal and no other details, nothing is left for the brackets and the path
    // stands alone. The extra parentheses keep the macro from splitting its argument at the commas
    // in the braces.
    EXPECT_EQ((PortDevice{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), {}, {}, {}}).label(),
              QStringLiteral("/dev/ttyS0"));
}

}  // namespace
