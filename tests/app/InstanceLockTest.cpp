// SPDX-License-Identifier: GPL-3.0-or-later
// One program per settings folder: the lock, a second start that has the first raise its
// window or, when the first does not answer, is told in a box, a crashed run's lock, and a
// settings folder that cannot be made.
#include "InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    // A second program against the same folder; its box only records the text, and the
    // first answers its request to raise the window when firstAnswers says so.
    bool secondClaim(const QString& folder)
    {
        InstanceLock second(folder);
        second.notify = [this](const QString& text) { notes << text; };
        second.askToRaise = [this](const QString& asked) {
            askedFolders << asked;
            return firstAnswers;
        };
        const bool claimed = second.claim();
        secondRaisedFirst = second.firstRaised();
        return claimed;
    }

    QTemporaryDir dir;
    QStringList notes;
    QStringList askedFolders;
    bool firstAnswers = false;
    bool secondRaisedFirst = false;
};

TEST_F(InstanceLockTest, MakesTheMissingFolderAndHoldsItsLock)
{
    const QString folder = dir.filePath(QStringLiteral("config/vqr30-panel"));
    InstanceLock first(folder);
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("vqr30-panel.lock"))));
}

TEST_F(InstanceLockTest, SecondStartIsToldAndEnds)
{
    InstanceLock first(dir.path());
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(secondClaim(dir.path()));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("already running"))) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(QDir::toNativeSeparators(dir.path()))) << notes[0].toStdString();
    EXPECT_EQ(askedFolders, QStringList{dir.path()}) << "the box comes only after the first did not answer";
    EXPECT_FALSE(secondRaisedFirst);
}

TEST_F(InstanceLockTest, SecondStartHasTheFirstRaiseItsWindowWithoutABox)
{
    InstanceLock first(dir.path());
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.holds());
    firstAnswers = true;
    EXPECT_FALSE(secondClaim(dir.path()));
    EXPECT_TRUE(secondRaisedFirst);
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(InstanceLockTest, LockIsFreeAgainAfterTheFirstEnds)
{
    {
        InstanceLock first(dir.path());
        ASSERT_TRUE(first.claim());
    }
    EXPECT_TRUE(secondClaim(dir.path()));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(askedFolders.isEmpty());
}

// A run that crashed left its lock file behind; its process is gone.
TEST_F(InstanceLockTest, StaleLockOfACrashedRunIsTakenOver)
{
    QProcess gone;
#ifdef _WIN32
    gone.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
    gone.start(QStringLiteral("true"));
#endif
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    QFile lock(dir.filePath(QStringLiteral("vqr30-panel.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
#ifdef _WIN32
    const QString host = qEnvironmentVariable("COMPUTERNAME");  // the name Qt's lock files carry there
#else
    const QString host = QSysInfo::machineHostName();
#endif
    lock.write(QByteArray::number(deadPid) + "\nvqr30-panel\n" + host.toUtf8() + "\n");
    lock.close();

    EXPECT_TRUE(secondClaim(dir.path()));
    EXPECT_TRUE(notes.isEmpty());
}

// A file where the folder should be: the run goes on (its settings cannot be kept), no
// false "already running".
TEST_F(InstanceLockTest, FolderThatCannotBeMadeIsNoSecondStart)
{
    QFile blocker(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(secondClaim(dir.filePath(QStringLiteral("config/vqr30-panel"))));
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(InstanceLockTest, NoFolderAtAllEndsTheRun)
{
    EXPECT_FALSE(secondClaim(QString()));
    EXPECT_TRUE(notes.isEmpty());
}

}  // namespace
