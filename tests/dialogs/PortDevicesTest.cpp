// SPDX-License-Identifier: GPL-3.0-or-later
// The "Port devices…" dialog over a temporary folder of fake device links.
#include "PortDevices.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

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

// It opened 1100 x 620 whatever it held: a column mostly empty, at the screen's edge far
// from the front panel window that asked for it.
TEST_F(PortDevicesTest, OpensSizedToItsRowsAndCentredOverItsWindow)
{
    // No links made yet; a cable with a long by-id name is offered.
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    devices << PortDevice{QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K4DQX-if00-port0"),
                          QStringLiteral("/dev/ttyUSB2"), QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
                          QStringLiteral("A10K4DQX")};
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The front panel window near the left edge, the tables window wider and further in.
    for (const QRect& windowRect : {QRect(25, 62, 316, 625), QRect(area.width() - 420, 40, 400, 300)}) {
        QWidget window;
        window.setGeometry(windowRect);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        PortDevices dialog(fresh.path(), devices, &window);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("portTable"));
        ASSERT_NE(table, nullptr);

        // Every column seen whole, and no room beside or below the rows beyond the width
        // of a scroll bar.
        const int slack = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(table->viewport()->width(), table->horizontalHeader()->length() + slack);
        if (table->verticalScrollBar()->maximum() == 0) {
            EXPECT_LE(table->viewport()->height(), table->verticalHeader()->length() + slack);
        }
        // The device column is as wide as the widest device chosen, not the widest offered.
        int widestChosen = 0;
        for (int n = 1; n <= 16; ++n) {
            const QComboBox* combo = dialog.chooser(n);
            const int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
            widestChosen = std::max(widestChosen, text);
            EXPECT_GE(combo->width(), text) << combo->currentText().toStdString();
        }
        // Room for a chooser's frame and arrow beside the text, no more.
        EXPECT_LE(table->columnWidth(2), widestChosen + 100);
        EXPECT_LT(dialog.width(), 1100);

        // Centred on the window as far as the screen lets it, and inside the screen.
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        const int centredLeft = window.frameGeometry().center().x() - frame.width() / 2;
        EXPECT_NEAR(frame.left(), std::clamp(centredLeft, area.left(), area.right() + 1 - frame.width()), 1);
        const int centredTop = window.frameGeometry().center().y() - frame.height() / 2;
        EXPECT_NEAR(frame.top(), std::clamp(centredTop, area.top(), area.bottom() + 1 - frame.height()), 1);
    }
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
