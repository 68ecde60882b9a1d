// Why a port could not be opened: the reason from Qt's error and the device, the line the
// user reads, the real port's line for a missing or busy device, and the box that shows it.
#include "PortFailure.h"
#include "LinkMessages.h"
#include "PtyEndpoint.h"
#include "SerialPort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ReasonCase {
    const char* name;
    QSerialPort::SerialPortError error;
    bool exists;
    bool allowed;
    PortProblem problem;
    const char* line;
};

const ReasonCase kReasonCases[] = {
    {"MissingDevice", QSerialPort::DeviceNotFoundError, false, false, PortProblem::NotFound,
     "COM3 (/dev/ttyUSB2): not found; is the cable plugged in?"},
    // A link whose device went away: Qt may call it anything.
    {"DanglingLink", QSerialPort::PermissionError, false, false, PortProblem::NotFound,
     "COM3 (/dev/ttyUSB2): not found; is the cable plugged in?"},
    {"NoAccessRights", QSerialPort::PermissionError, true, false, PortProblem::PermissionDenied,
     "COM3 (/dev/ttyUSB2): permission denied; join the dialout group (sudo adduser $USER dialout) and log in again."},
    // Access allowed yet refused: another program holds the device's lock or exclusive mode.
    {"HeldByAnotherProgram", QSerialPort::PermissionError, true, true, PortProblem::InUse,
     "COM3 (/dev/ttyUSB2): in use by another program."},
    {"AlreadyOpen", QSerialPort::OpenError, true, true, PortProblem::InUse,
     "COM3 (/dev/ttyUSB2): in use by another program."},
    {"AnythingElseGivesQtsText", QSerialPort::UnsupportedOperationError, true, true, PortProblem::Other,
     "COM3 (/dev/ttyUSB2): Qt says so"},
};

// The case's name stands for it in test listings.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class PortFailureReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(PortFailureReason, ClassifiesAndSaysIt)
{
    const ReasonCase& c = GetParam();
    const PortProblem problem = ClassifyPortFailure(c.error, c.exists, c.allowed);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(PortFailureLine(3, QStringLiteral("/dev/ttyUSB2"), problem, QStringLiteral("Qt says so")),
              QString::fromUtf8(c.line));
}

INSTANTIATE_TEST_SUITE_P(Failures, PortFailureReason, ::testing::ValuesIn(kReasonCases),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

void Configure(SerialPort& port, int n)
{
    port.setCommPort(n);
    port.setSettings("57600,N,8,1");
}

TEST(SerialPortFailure, MissingDeviceIsNamedWithItsPath)
{
    if (QFile::exists(QStringLiteral("/dev/ttyUSB199")))
        GTEST_SKIP() << "a real /dev/ttyUSB199 is present";
    QTemporaryDir dir;
    SerialPort port(dir.path());
    Configure(port, 200);
    EXPECT_FALSE(port.open());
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
    Configure(first, 3);
    Configure(second, 3);
    ASSERT_TRUE(first.open()) << first.lastError().toStdString();
    EXPECT_FALSE(second.open());
    EXPECT_EQ(
        second.openFailure(),
        QStringLiteral("COM3 (%1): in use by another program.").arg(QDir(dir.path()).filePath("COM3")).toStdString());
    first.close();
    EXPECT_TRUE(second.open());
    EXPECT_EQ(second.openFailure(), "");
}

// The box keeps its own text as the main text, the reason below it, and only OK.
TEST(PortFailureBox, ShowsReasonBelowTheTextWithOnlyOk)
{
    QString text, informative;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        text = box->text();
        informative = box->informativeText();
        buttons = box->standardButtons();
        box->accept();
    });
    ShowPortFailure(QStringLiteral("このポートは使用できません。"),
                    QStringLiteral("COM3 (/dev/ttyUSB2): in use by another program."));
    EXPECT_EQ(text, QStringLiteral("このポートは使用できません。"));
    EXPECT_EQ(informative, QStringLiteral("COM3 (/dev/ttyUSB2): in use by another program."));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

}  // namespace
