// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program with the same settings folder, as real processes: it has
// the first bring its window to the front and ends with 0; when the first cannot answer it
// says so and waits in its box.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The program's handlers are in place, after its window opened, once /proc says it
// catches SIGTERM.
bool CatchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Reads a process's stderr until it holds text or ten seconds passed.
QByteArray WaitForError(QProcess& process, QByteArray& seen, const QByteArray& text)
{
    QElapsedTimer waited;
    waited.start();
    while (!seen.contains(text) && waited.elapsed() < 10000) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardError();
    }
    return seen;
}

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // An r30rmtpad.ini beside the program makes its folder the settings folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VQ_PANEL_EXE), exe));
        QFile ini(dir.filePath(QStringLiteral("r30rmtpad.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("ComPort=\r\nFrqPoling=1\r\nWinMode=1\r\n");
        ini.close();

        start(first);
        ASSERT_TRUE(first.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!CatchesTerm(first.processId()) && waited.elapsed() < 10000)
            QThread::msleep(10);
        ASSERT_TRUE(CatchesTerm(first.processId()));
    }

    void TearDown() override
    {
        if (first.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        first.waitForFinished(10000);
    }

    void start(QProcess& process)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(exe, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    }

    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("vqr30-panel"));
    QProcess first;
    QByteArray firstSaid;
};

TEST_F(SecondStart, HasTheFirstRaiseItsWindowAndEndsWithZero)
{
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("its window was brought to the front"));

    const QByteArray said = WaitForError(first, firstSaid, "a second start asked for this window");
    EXPECT_TRUE(said.contains("a second start asked for this window")) << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

// A first program that hangs cannot answer: the second one tells the user in its box.
TEST_F(SecondStart, ShowsItsBoxWhenTheFirstDoesNotAnswer)
{
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
    QProcess second;
    start(second);
    QByteArray secondSaid;
    const QByteArray said = WaitForError(second, secondSaid, "is already running");
    EXPECT_TRUE(said.contains("is already running")) << said.toStdString();
    // The box waits for its OK.
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(10000);
}

}  // namespace
