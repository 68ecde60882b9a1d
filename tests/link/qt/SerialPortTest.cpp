// SPDX-License-Identifier: GPL-3.0-or-later
// The real port layer: device mapping, line settings, and a pseudo-terminal standing in
// for the cable.
#include "SerialPort.h"
#include "FakeSysfs.h"
#include "OpenAndWait.h"
#include "PtyEndpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>
#include <sys/stat.h>

namespace {

#ifndef Q_OS_WIN
TEST(PortDevicePathTest, LinkInProgramFolderElseTtyUSB)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), QDir(folder).filePath("COM3")));
    ASSERT_TRUE(QFile::link(QDir(folder).filePath("gone"), QDir(folder).filePath("COM5")));  // dangling
    QFile plain(QDir(folder).filePath("COM6"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct {
        int n;
        QString device;
    } cases[] = {
        {3, QDir(folder).filePath("COM3")},
        {6, QDir(folder).filePath("COM6")},
        {1, "/dev/ttyUSB0"},
        {4, "/dev/ttyUSB3"},
        {5, QDir(folder).filePath("COM5")},  // a link to a device that is gone: no other device
        {16, "/dev/ttyUSB15"},
        {17, "/dev/ttyUSB16"},
        {0, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortDevicePath(c.n, folder), c.device) << "n=" << c.n;
}
#endif

TEST(PortDevicePathTest, WindowsNamesComN)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(PortDevicePath(3, "C:/x"), "COM3");
#else
    GTEST_SKIP() << "COMn device names exist on Windows only";
#endif
}

// Every parity and stop-bit setting reaches QSerialPort as itself.
TEST(LineSettingsTest, ParityAndStopBitsKeepTheirMeaningInQSerialPort)
{
    const struct {
        const char* text;
        QSerialPort::Parity parity;
        QSerialPort::StopBits stop;
    } cases[] = {{"57600,N,8,1", QSerialPort::NoParity, QSerialPort::OneStop},
                 {"9600,E,7,2", QSerialPort::EvenParity, QSerialPort::TwoStop},
                 {"1200,O,5,1.5", QSerialPort::OddParity, QSerialPort::OneAndHalfStop},
                 {"1200,M,6,1", QSerialPort::MarkParity, QSerialPort::OneStop},
                 {"1200,S,8,1", QSerialPort::SpaceParity, QSerialPort::OneStop}};
    for (const auto& c : cases) {
        const auto s = ParseLineSettings(c.text);
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(ToQt(s->parity), c.parity) << c.text;
        EXPECT_EQ(ToQt(s->stopBits), c.stop) << c.text;
    }
}

// A pty linked as <tmp>/COM3, the way the simulator offers itself.
class SerialPortPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 3)) << pty.error();
    }

    // As the link opens it: port n, the receiver's line, both modem lines on. A local port
    // tells before open() returns.
    bool open(int n = 3, OpenKind kind = OpenKind::Pick)
    {
        port.setDTREnable(true);
        port.setRTSEnable(true);
        return OpenAndWait(port, n, kind, kReceiverLine, 0);
    }

    std::string readMaster(size_t atLeast)
    {
        std::string got;
        (void)QTest::qWaitFor(
            [&] {
                pty.readSome(got);
                return got.size() >= atLeast;
            },
            5000);
        return got;
    }

    QTemporaryDir dir;
    PtyEndpoint pty;
    SerialPort port{dir.path()};
};

TEST_F(SerialPortPty, OpensDespiteRefusedModemLinesAndCarriesBytesBothWays)
{
    ASSERT_TRUE(open(3)) << port.lastError().toStdString();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.address().number, 3);
    EXPECT_EQ(port.devicePath(), QDir(dir.path()).filePath("COM3"));

    const std::string out = std::string("VA~FW0014550000\r") + "\x01\xff~";
    port.write(out);
    EXPECT_EQ(readMaster(out.size()), out);  // raw bytes, no translation

    const std::string in = "VA~FR0\r\n145.500000\r\n";
    ASSERT_EQ(pty.writeSome(in.data(), in.size()), static_cast<long>(in.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.bytesWaiting() == static_cast<int>(in.size()); }, 5000));
    EXPECT_EQ(port.readAll(), in);
    EXPECT_EQ(port.bytesWaiting(), 0);

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_EQ(port.readAll(), "");
    port.write("ignored\r");  // writing to a closed port does nothing

    // Reopen after close
    ASSERT_TRUE(open(3));
    EXPECT_TRUE(port.isOpen());
}

TEST_F(SerialPortPty, OpenFailsForAMissingDeviceOrNoPort)
{
    // no COM4 link, and no /dev/ttyUSB3 on a test machine
    if (QFile::exists("/dev/ttyUSB3"))
        GTEST_SKIP() << "a real /dev/ttyUSB3 is present";
    EXPECT_FALSE(open(4));
    EXPECT_FALSE(port.isOpen());

    EXPECT_FALSE(open(0));

    EXPECT_TRUE(open(3));
}

// A device that sends faster than the link reads (4 KiB every 5 ms, read every 200 ms as
// the front panel's tick does): what the port holds stays bounded, and reading resumes
// after each drain, so every byte still arrives in order.
TEST_F(SerialPortPty, AFloodStaysBoundedAndArrivesWhole)
{
    ASSERT_TRUE(open(3));
    std::string sent;
    const std::string chunk(4096, 'X');
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        long n = 0;
        for (std::size_t at = 0; at < chunk.size(); at += static_cast<std::size_t>(n)) {
            n = pty.writeSome(chunk.data() + at, chunk.size() - at);
            if (n <= 0)
                break;
            sent.append(chunk, at, static_cast<std::size_t>(n));
        }
    });
    std::string got;
    qint64 mostHeld = 0;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        mostHeld = std::max<qint64>(mostHeld, port.bytesWaiting());
        got += port.readAll();
    });
    writer.start(5);
    reader.start(200);
    const std::size_t target = 1024 * 1024;
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() >= target; }, 60000)) << got.size();
    writer.stop();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            got += port.readAll();
            return got.size() >= sent.size();
        },
        5000));
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_EQ(got.find_first_not_of('X'), std::string::npos);
    EXPECT_GT(mostHeld, 0);
    EXPECT_LE(mostHeld, SerialPort::kMaxWaiting);
}

TEST_F(SerialPortPty, HangUpClosesThePortOnceAndReportsIt)
{
    ASSERT_TRUE(open(3));
    int vanished = 0;
    port.onVanished = [&] {
        ++vanished;
        EXPECT_FALSE(port.isOpen());
    };
    pty.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vanished > 0; }, 5000));
    EXPECT_FALSE(port.isOpen());
    // What is still queued runs: errors after the close must not report it twice.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(vanished, 1);
}

// A pseudo-terminal that vanished never comes back, and its number soon belongs to another
// program. A COMn link older than the terminal it leads to names the gone one; once a link
// is made again, it leads to a receiver again. (A link of the test's own between them
// stands for the number's new holder.)
TEST_F(SerialPortPty, AVanishedTerminalsNumberInAnotherProgramsHandsIsNotOpened)
{
    const QString link = QDir(dir.path()).filePath(QStringLiteral("COM3"));
    const QString number = QDir(dir.path()).filePath(QStringLiteral("number"));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QString::fromStdString(pty.slavePath()), number));
    ASSERT_TRUE(QFile::link(number, link));
    ASSERT_TRUE(open(3));
    port.close();  // as a pull leaves it
    pty.hangUp();

    // The file system's clock moves in steps of a few ms: the terminal comes a step later.
    const auto madeAt = [](const QString& file) {
        struct stat st {};
        ::lstat(QFile::encodeName(file).constData(), &st);
        return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    const QString probe = QDir(dir.path()).filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile::remove(probe);
            return QFile::link(link, probe) && madeAt(probe) > madeAt(link);
        },
        5000));
    PtyEndpoint another;  // another program's terminal, on the number
    ASSERT_TRUE(another.isOpen()) << another.error();
    ASSERT_TRUE(QFile::remove(number));
    ASSERT_TRUE(QFile::link(QString::fromStdString(another.slavePath()), number));
    EXPECT_FALSE(open(3, OpenKind::AfterVanish));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.openFailure().find("not found"), std::string::npos) << port.openFailure();

    // The link made again, in one step as a simulator would.
    const QString renewed = QDir(dir.path()).filePath(QStringLiteral("renewed"));
    ASSERT_TRUE(QFile::link(number, renewed));
    ASSERT_EQ(::rename(QFile::encodeName(renewed).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_TRUE(open(3, OpenKind::AfterVanish)) << port.openFailure();
    EXPECT_TRUE(port.isOpen());

    // A pick of the port by the user takes whatever is there.
    port.close();
    PtyEndpoint third;
    ASSERT_TRUE(QFile::remove(number));
    ASSERT_TRUE(QFile::link(QString::fromStdString(third.slavePath()), number));
    EXPECT_TRUE(open(3));
}

#ifdef Q_OS_LINUX
// After a pull the name may go to another device before the receiver's adapter is back.
// The port opens again only on the adapter that vanished, and says which device holds the
// name meanwhile. Pseudo-terminals stand for the adapters; a sysfs tree of the test's own
// gives each an identity.
TEST_F(SerialPortPty, AfterAVanishOnlyTheSameAdapterIsOpenedAgain)
{
    FakeSysfs sysfs;
    const QString hub = QStringLiteral("pci0000:00/0000:00:14.0/usb1");
    const auto adapter = [&](const QString& at, const QString& serial) {
        sysfs.device(hub + "/" + at,
                     {"idVendor=0403", "idProduct=6001", "serial=" + serial, "manufacturer=FTDI", "product=FT232R"});
        sysfs.device(hub + "/" + at + "/" + at + ":1.0/ttyUSB0");
        return hub + "/" + at + "/" + at + ":1.0/ttyUSB0";
    };
    const QString receivers = adapter("1-2", "A5");
    const QString another = adapter("1-3", "B7");
    const auto ttyOf = [](const PtyEndpoint& p) { return QFileInfo(QString::fromStdString(p.slavePath())).fileName(); };

    port.setSysfsRoot(sysfs.root());
    std::vector<std::string> notices;
    port.onNotice = [&](const std::string& line) { notices.push_back(line); };
    sysfs.tty(ttyOf(pty), receivers);
    ASSERT_TRUE(open(3));
    port.close();  // as a pull leaves it
    pty.hangUp();

    PtyEndpoint now;
    ASSERT_TRUE(now.makeLink(dir.path().toStdString(), 3)) << now.error();
    const std::string awaited = "0403:6001 FTDI FT232R, serial A5";
    const struct {
        const char* holder;
        QString device;  // empty: no USB adapter
        bool opens;
        std::string notice;
    } cases[] = {
        {"another adapter", another, false,
         "COM3: another device holds " + now.slavePath() + " now (0403:6001 FTDI FT232R, serial B7); waiting for "
             + awaited},
        {"no USB adapter",
         {},
         false,
         "COM3: another device holds " + now.slavePath() + " now (no USB serial adapter); waiting for " + awaited},
        {"the receiver's adapter", receivers, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        if (c.device.isEmpty())
            QFile::remove(QDir(QString::fromStdString(sysfs.root())).filePath("class/tty/" + ttyOf(now) + "/device"));
        else
            sysfs.tty(ttyOf(now), c.device);
        notices.clear();
        EXPECT_EQ(open(3, OpenKind::AfterVanish), c.opens);
        EXPECT_EQ(port.isOpen(), c.opens);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices.back(), c.notice);
        EXPECT_EQ(open(3, OpenKind::AfterVanish), c.opens);
        EXPECT_EQ(notices.size(), 1u) << "told once";
    }

    // A pick of the port by the user takes whatever is there.
    port.close();
    sysfs.tty(ttyOf(now), another);
    EXPECT_TRUE(open(3));
}
#endif

}  // namespace
