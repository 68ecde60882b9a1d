// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended by a signal (logout, kill, Ctrl+C) runs its window's close steps
// first: what the user set since the last save reaches the settings file, also when a
// message box is up.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

struct SignalCase {
    const char* name;
    int number;
};

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; }

// The program's handlers are in place once /proc says it catches the signal.
bool Catches(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

class QuitSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignal, SavesTheSettingsAndEndsNormally)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program keeps its settings beside itself: run a copy in a scratch folder.
    const QString exe = dir.filePath(QStringLiteral("vqr30-panel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VQ_PANEL_EXE), exe));
    const QString ini = dir.filePath(QStringLiteral("r30rmtpad.ini"));
    {
        // WinMode=9 opens the tables window, which records 4 only in memory.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ComPort=\r\nFrqPoling=1\r\nWinMode=9\r\n");
    }

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(exe, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!Catches(program.processId(), GetParam().number) && waited.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_TRUE(Catches(program.processId(), GetParam().number));

    ::kill(static_cast<pid_t>(program.processId()), GetParam().number);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("WinMode=4\r\n")) << saved.toStdString();
    EXPECT_EQ(saved.count("\r\n"), 23);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGINT", SIGINT}),
                         CaseName);

// A logout does not wait for a box: with the port's message up at start (its device is
// gone), one SIGTERM closes the box, saves the settings and ends the program normally.
struct WindowCase {
    const char* name;
    const char* winMode;  // saved
    const char* saved;    // what the close steps write
};

std::string WindowName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

class QuitSignalUnderABox : public ::testing::TestWithParam<WindowCase> {};

TEST_P(QuitSignalUnderABox, OneSignalClosesTheBoxSavesAndEndsNormally)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("vqr30-panel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VQ_PANEL_EXE), exe));
    // COM7 leads to a device that is not there: its open fails with a box.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("no-such-device")), dir.filePath(QStringLiteral("COM7"))));
    const QString ini = dir.filePath(QStringLiteral("r30rmtpad.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("ComPort=7\r\nFrqPoling=0\r\nWinMode=") + GetParam().winMode + "\r\n");
    }

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(exe, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(program.waitForStarted());
    // The reason goes to stderr just before the box opens.
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("COM7") && waited.elapsed() < 10000) {
        program.waitForReadyRead(100);
        err += program.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("COM7")) << err.toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(5000);
    if (!ended) {
        program.kill();
        program.waitForFinished(3000);
    }
    ASSERT_TRUE(ended) << "one SIGTERM did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains(GetParam().saved)) << saved.toStdString();
    EXPECT_TRUE(saved.contains("ComPort=\r\nFrqPoling=0\r\n")) << saved.toStdString();
    EXPECT_EQ(saved.count("\r\n"), 23);
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitSignalUnderABox,
                         ::testing::Values(WindowCase{"FrontPanel", "1", "WinMode=1\r\n"},
                                           WindowCase{"Tables", "9", "WinMode=4\r\n"}),
                         WindowName);

}  // namespace
