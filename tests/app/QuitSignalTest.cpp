// The program ended by a signal (logout, kill, Ctrl+C) runs its window's close steps
// first: what the user set since the last save reaches the settings file.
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

}  // namespace
