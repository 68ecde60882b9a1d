// SPDX-License-Identifier: GPL-3.0-or-later
// Why a port could not be opened: the reason from Qt's error and the device, the line the
// user reads (naming the link and its device, and the device's owner where access is
// refused), the real port's line for a missing or busy device, and the box that shows it.
#include "PortFailure.h"
#include "LinkMessages.h"
#include "OpenAndWait.h"
#include "PtyEndpoint.h"
#include "SerialPort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLink = QStringLiteral("/home/u/.config/vqr30-panel/COM3");

// No device at path (nor where the link leads).
PortDeviceFacts Gone(const QString& path, const QString& device = {})
{
    PortDeviceFacts facts;
    facts.path = path;
    facts.device = device;
    return facts;
}

// A device this user may not open, of the given owner, group and mode.
PortDeviceFacts Refused(const QString& path, const QString& device, const char* owner, const char* group, unsigned mode)
{
    PortDeviceFacts facts = Gone(path, device);
    facts.exists = true;
    facts.owner = QString::fromUtf8(owner);
    facts.group = QString::fromUtf8(group);
    facts.mode = mode;
    return facts;
}

PortDeviceFacts Usable(const QString& path)
{
    PortDeviceFacts facts = Refused(path, {}, "root", "dialout", 0660);
    facts.readWriteAllowed = true;
    return facts;
}

struct ReasonCase {
    const char* name;
    QSerialPort::SerialPortError error;
    PortDeviceFacts facts;
    PortProblem problem;
    const char* line;
};

const ReasonCase kReasonCases[] = {
    {"MissingDevice", QSerialPort::DeviceNotFoundError, Gone("/dev/ttyUSB2"), PortProblem::NotFound,
     "COM3 (/dev/ttyUSB2): not found; is the cable plugged in?"},
    // A link whose device went away: Qt may call it anything; the link's target is named.
    {"DanglingLink", QSerialPort::PermissionError, Gone(kLink, "/dev/serial/by-id/usb-FTDI_A1"), PortProblem::NotFound,
     "COM3 (/home/u/.config/vqr30-panel/COM3 → /dev/serial/by-id/usb-FTDI_A1): not found; is the cable plugged in?"},
    {"DialoutDevice", QSerialPort::PermissionError, Refused("/dev/ttyUSB2", {}, "root", "dialout", 0660),
     PortProblem::PermissionDenied,
     "COM3 (/dev/ttyUSB2): permission denied; join the dialout group (sudo adduser $USER dialout) and log in again."},
    {"DialoutDeviceThroughLink", QSerialPort::PermissionError, Refused(kLink, "/dev/ttyUSB0", "root", "dialout", 0660),
     PortProblem::PermissionDenied,
     "COM3 (/home/u/.config/vqr30-panel/COM3 → /dev/ttyUSB0): permission denied; join the dialout group (sudo "
     "adduser $USER dialout) and log in again."},
    // Another user's pseudo-terminal: no group to join.
    {"RootsPtyThroughLink", QSerialPort::PermissionError, Refused(kLink, "/dev/pts/0", "root", "tty", 0600),
     PortProblem::PermissionDenied,
     "COM3 (/home/u/.config/vqr30-panel/COM3 → /dev/pts/0): permission denied; /dev/pts/0 belongs to root:tty, mode "
     "0600."},
    // The group is dialout but may not read and write: joining it would not help.
    {"DialoutGroupWithoutRights", QSerialPort::PermissionError, Refused("/dev/ttyUSB2", {}, "root", "dialout", 0600),
     PortProblem::PermissionDenied,
     "COM3 (/dev/ttyUSB2): permission denied; /dev/ttyUSB2 belongs to root:dialout, mode 0600."},
    {"OtherGroup", QSerialPort::PermissionError, Refused("/dev/ttyS0", {}, "root", "uucp", 0660),
     PortProblem::PermissionDenied,
     "COM3 (/dev/ttyS0): permission denied; /dev/ttyS0 belongs to root:uucp, mode 0660."},
    // Access allowed yet refused: another program holds the device's lock or exclusive mode.
    {"HeldByAnotherProgram", QSerialPort::PermissionError, Usable("/dev/ttyUSB2"), PortProblem::InUse,
     "COM3 (/dev/ttyUSB2): in use by another program."},
    {"AlreadyOpen", QSerialPort::OpenError, Usable("/dev/ttyUSB2"), PortProblem::InUse,
     "COM3 (/dev/ttyUSB2): in use by another program."},
    {"AnythingElseGivesQtsText", QSerialPort::UnsupportedOperationError, Usable("/dev/ttyUSB2"), PortProblem::Other,
     "COM3 (/dev/ttyUSB2): Qt says so"},
};

// The case's name stands for it in test listings.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class PortFailureReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(PortFailureReason, ClassifiesAndSaysIt)
{
    const ReasonCase& c = GetParam();
    const PortProblem problem = ClassifyPortFailure(c.error, c.facts.exists, c.facts.readWriteAllowed);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(PortFailureLine(3, c.facts, problem, QStringLiteral("Qt says so")), QString::fromUtf8(c.line));
}

INSTANTIATE_TEST_SUITE_P(Failures, PortFailureReason, ::testing::ValuesIn(kReasonCases),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// What is really found at a path: a link and its device, a dangling link, a device itself.
class PortDeviceLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0640), 0);
    }

    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyFAKE0"));
    const QString link = dir.filePath(QStringLiteral("COM3"));
};

TEST_F(PortDeviceLook, LinkLeadsToItsDeviceWithOwnerGroupAndMode)
{
    ASSERT_TRUE(QFile::link(device, link));
    const PortDeviceFacts facts = LookAtPortDevice(link);
    EXPECT_EQ(facts.path, link);
    EXPECT_EQ(facts.device, QFileInfo(device).canonicalFilePath());
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.owner, QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    EXPECT_EQ(facts.group, QString::fromLocal8Bit(::getgrgid(::getgid())->gr_name));
    EXPECT_EQ(facts.mode, 0640u);
    EXPECT_EQ(PortDeviceLabel(facts), link + QStringLiteral(" → ") + facts.device);
}

TEST_F(PortDeviceLook, DanglingLinkNamesWhereItPoints)
{
    const QString gone = dir.filePath(QStringLiteral("ttyGONE"));
    ASSERT_TRUE(QFile::link(gone, link));
    const PortDeviceFacts facts = LookAtPortDevice(link);
    EXPECT_FALSE(facts.exists);
    EXPECT_EQ(facts.device, gone);
    EXPECT_EQ(DescribePortFailure(3, link, QSerialPort::DeviceNotFoundError, {}),
              QStringLiteral("COM3 (%1 → %2): not found; is the cable plugged in?").arg(link, gone));
}

TEST_F(PortDeviceLook, DeviceItselfIsNamedOnce)
{
    const PortDeviceFacts facts = LookAtPortDevice(device);
    EXPECT_TRUE(facts.device.isEmpty());
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(PortDeviceLabel(facts), device);
}

// Port n with the receiver's line, as the link opens it; true when it opened.
bool Open(SerialPort& port, int n) { return OpenAndWait(port, n, OpenKind::Pick, kReceiverLine, 0); }

TEST(SerialPortFailure, MissingDeviceIsNamedWithItsPath)
{
    if (QFile::exists(QStringLiteral("/dev/ttyUSB199")))
        GTEST_SKIP() << "a real /dev/ttyUSB199 is present";
    QTemporaryDir dir;
    SerialPort port(dir.path());
    EXPECT_FALSE(Open(port, 200));
    EXPECT_EQ(port.openFailure(), "COM200 (/dev/ttyUSB199): not found; is the cable plugged in?");
}

TEST(SerialPortFailure, DeviceHeldByAnotherPortIsInUse)
{
    QTemporaryDir dir;
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 3)) << pty.error();
    SerialPort first(dir.path());
    SerialPort second(dir.path());
    ASSERT_TRUE(Open(first, 3)) << first.lastError().toStdString();
    EXPECT_FALSE(Open(second, 3));
    EXPECT_EQ(second.openFailure(),
              QStringLiteral("COM3 (%1 → %2): in use by another program.")
                  .arg(QDir(dir.path()).filePath("COM3"), QString::fromStdString(pty.slavePath()))
                  .toStdString());
    first.close();
    EXPECT_TRUE(Open(second, 3));
    EXPECT_EQ(second.openFailure(), "");
}

// The device itself is what is held: another copy of the program reaching it through
// another link, and a program that only flocks it (picocom, minicom), keep it ours.
TEST(SerialPortFailure, DeviceHeldThroughAnotherLinkOrByFlockIsInUse)
{
    QTemporaryDir dir;
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 3)) << pty.error();
    const QString slave = QString::fromStdString(pty.slavePath());
    const QString link4 = QDir(dir.path()).filePath("COM4");
    ASSERT_TRUE(QFile::link(slave, link4));

    SerialPort viaCom3(dir.path());
    int flocked = -1;
    const struct {
        const char* holder;
        std::function<bool()> hold;
        std::function<void()> release;
    } holders[] = {
        {"this program through COM3", [&] { return Open(viaCom3, 3); }, [&] { viaCom3.close(); }},
        {"a flock of another descriptor",
         [&] {
             flocked = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
             return flocked >= 0 && ::flock(flocked, LOCK_EX | LOCK_NB) == 0;
         },
         [&] { ::close(flocked); }},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.holder);
        ASSERT_TRUE(h.hold());
        SerialPort viaCom4(dir.path());
        EXPECT_FALSE(Open(viaCom4, 4));
        EXPECT_FALSE(viaCom4.isOpen());
        EXPECT_EQ(viaCom4.openFailure(),
                  QStringLiteral("COM4 (%1 → %2): in use by another program.").arg(link4, slave).toStdString());
        h.release();
        EXPECT_TRUE(Open(viaCom4, 4)) << "free again";
    }
}

TEST(SerialPortOpened, NamesTheLinkAndItsDevice)
{
    QTemporaryDir dir;
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 3)) << pty.error();
    SerialPort port(dir.path());
    ASSERT_TRUE(Open(port, 3)) << port.lastError().toStdString();
    EXPECT_EQ(port.openedDevice(),
              QStringLiteral("%1 → %2")
                  .arg(QDir(dir.path()).filePath("COM3"), QString::fromStdString(pty.slavePath()))
                  .toStdString());
}

// The box keeps its own text as the main text, the reason below it, and only OK.
TEST(PortFailureBox, ShowsReasonBelowTheTextWithOnlyOk)
{
    QString text, informative;
    QMessageBox::StandardButtons buttons;
    QPointer<QMessageBox> shown = ShowPortFailure(QStringLiteral("このポートは使用できません。"),
                                                  QStringLiteral("COM3 (/dev/ttyUSB2): in use by another program."));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box, shown.data());
    text = box->text();
    informative = box->informativeText();
    buttons = box->standardButtons();
    box->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "a closed box goes";
    EXPECT_EQ(text, QStringLiteral("このポートは使用できません。"));
    EXPECT_EQ(informative, QStringLiteral("COM3 (/dev/ttyUSB2): in use by another program."));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

}  // namespace
