// SPDX-License-Identifier: GPL-3.0-or-later
// The "Port devices…" dialog over a temporary folder of fake device links.
#include "PortDevices.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PortDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.path();
        cableA = fakeDevice(QStringLiteral("cableA"));
        cableB = fakeDevice(QStringLiteral("cableB"));
        gone = root.filePath(QStringLiteral("unplugged"));
        ASSERT_TRUE(QFile::link(cableA, com(1)));
        ASSERT_TRUE(QFile::link(gone, com(2)));
        QFile file(com(5));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        devices = {PortDevice{cableA, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"),
                              QStringLiteral("FTDI"), QStringLiteral("A1")},
                   PortDevice{cableB, QStringLiteral("/dev/ttyUSB1"), QStringLiteral("CP2102"),
                              QStringLiteral("Silicon Labs"), QStringLiteral("B2")}};
    }
    QString fakeDevice(const QString& name)
    {
        const QString path = root.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QString com(int n) const { return QDir(folder).filePath(QStringLiteral("COM%1").arg(n)); }
    static void choose(QComboBox* combo, const QString& path)
    {
        const int at = combo->findData(path);
        ASSERT_GE(at, 0) << path.toStdString();
        combo->setCurrentIndex(at);
    }

    QTemporaryDir root;
    QString folder, cableA, cableB, gone;
    QList<PortDevice> devices;
};

TEST_F(PortDevicesTest, RowsShowEachPortsDeviceNowAndTheChoices)
{
    PortDevices dialog(folder, devices);
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("portTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 16);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("COM1"));
    EXPECT_EQ(table->item(0, 1)->text(), cableA);
    EXPECT_EQ(table->item(1, 1)->text(), gone + QStringLiteral(" (missing)"));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("none (/dev/ttyUSB2)"));
    EXPECT_EQ(table->item(4, 1)->text(), QStringLiteral("a file, not a link"));

    // none, the two devices present
    QComboBox* com3 = dialog.chooser(3);
    ASSERT_EQ(com3->count(), 3);
    EXPECT_EQ(com3->currentIndex(), 0);
    EXPECT_EQ(com3->itemText(1), devices[0].label());
    EXPECT_EQ(dialog.chooser(1)->currentData().toString(), cableA);
    // A vanished device is kept as a choice, marked, and chosen.
    QComboBox* com2 = dialog.chooser(2);
    ASSERT_EQ(com2->count(), 4);
    EXPECT_EQ(com2->currentText(), gone + QStringLiteral(" (missing)"));
    EXPECT_FALSE(dialog.chooser(5)->isEnabled());
    EXPECT_TRUE(dialog.changes().isEmpty());
}

TEST_F(PortDevicesTest, OkWritesTheLinksChosenAndKeepsTheRest)
{
    PortDevices dialog(folder, devices);
    choose(dialog.chooser(3), cableB);
    choose(dialog.chooser(1), QString());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.failureText().isEmpty());

    EXPECT_EQ(QFileInfo(com(3)).symLinkTarget(), cableB);
    EXPECT_FALSE(QFileInfo(com(1)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(cableA));
    // The missing device's link is still there, still dangling.
    EXPECT_TRUE(QFileInfo(com(2)).isSymLink());
    EXPECT_EQ(QFileInfo(com(2)).symLinkTarget(), gone);
    QFile kept(com(5));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

TEST_F(PortDevicesTest, CancelChangesNothing)
{
    PortDevices dialog(folder, devices);
    choose(dialog.chooser(3), cableB);
    choose(dialog.chooser(2), QString());
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(QFileInfo(com(3)).exists());
    EXPECT_EQ(QFileInfo(com(2)).symLinkTarget(), gone);
    EXPECT_EQ(QFileInfo(com(1)).symLinkTarget(), cableA);
}

TEST_F(PortDevicesTest, LinkThatCannotBeWrittenIsShownAndTheDialogStaysOpen)
{
    PortDevices dialog(folder, devices);
    choose(dialog.chooser(4), cableA);
    choose(dialog.chooser(3), cableB);
    // Someone puts a file at COM4 while the dialog is open: it must survive.
    QFile file(com(4));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("theirs");
    file.close();

    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.failureText().contains(QStringLiteral("COM4"))) << dialog.failureText().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("theirs"));
    // The link that could be written was, and the table shows the folder as it is now.
    EXPECT_EQ(QFileInfo(com(3)).symLinkTarget(), cableB);
    EXPECT_FALSE(dialog.chooser(4)->isEnabled());
    EXPECT_EQ(dialog.chooser(3)->currentData().toString(), cableB);
}

}  // namespace
