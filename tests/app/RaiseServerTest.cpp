// SPDX-License-Identifier: GPL-3.0-or-later
// The running program's side of a second start: the request that raises its window, the
// answer the second start waits for, a socket left by a crashed run, and one name per
// settings folder and user.
#include "RaiseServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Runs the event loop, where the server answers, until the asking thread is done.
bool AskFromAnotherThread(const QString& folder)
{
    auto asked = std::async(std::launch::async, [folder] { return RaiseServer::askToRaise(folder, 10000); });
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.get();
}

class RaiseServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(RaiseServerTest, RequestRaisesTheWindowBeforeItIsAnswered)
{
    RaiseServer server(dir.path());
    int raised = 0;
    server.onRaise = [&raised] { ++raised; };
    ASSERT_TRUE(server.listen());
    EXPECT_TRUE(AskFromAnotherThread(dir.path()));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(AskFromAnotherThread(dir.path()));
    EXPECT_EQ(raised, 2);
}

TEST_F(RaiseServerTest, NobodyListeningIsNoAnswer) { EXPECT_FALSE(RaiseServer::askToRaise(dir.path(), 200)); }

// Another folder's program is not the one asked.
TEST_F(RaiseServerTest, OtherFoldersProgramIsNotAsked)
{
    QTemporaryDir other;
    RaiseServer server(other.path());
    int raised = 0;
    server.onRaise = [&raised] { ++raised; };
    ASSERT_TRUE(server.listen());
    EXPECT_FALSE(RaiseServer::askToRaise(dir.path(), 200));
    QCoreApplication::processEvents();
    EXPECT_EQ(raised, 0);
}

TEST_F(RaiseServerTest, AnythingButTheRequestRaisesNothing)
{
    RaiseServer server(dir.path());
    int raised = 0;
    server.onRaise = [&raised] { ++raised; };
    ASSERT_TRUE(server.listen());
    auto asked = std::async(std::launch::async, [name = RaiseServer::nameFor(dir.path())] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(10000))
            return QByteArray("no connection");
        socket.write("hello\n");
        socket.waitForBytesWritten(10000);
        socket.waitForReadyRead(2000);
        const QByteArray answer = socket.readAll();
        socket.waitForDisconnected(10000);
        return answer;
    });
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(asked.get(), QByteArray());
    EXPECT_EQ(raised, 0);
}

// What a crashed run left at the socket's place does not keep the next run from answering.
TEST_F(RaiseServerTest, LeftoverOfACrashedRunIsReplaced)
{
    QFile leftover(QDir(QDir::tempPath()).filePath(RaiseServer::nameFor(dir.path())));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    RaiseServer server(dir.path());
    ASSERT_TRUE(server.listen());
    EXPECT_TRUE(AskFromAnotherThread(dir.path()));
}

TEST_F(RaiseServerTest, OneNamePerFolderAndUserThatFitsASocketPath)
{
    QTemporaryDir other;
    const QString name = RaiseServer::nameFor(dir.path());
    EXPECT_EQ(name, RaiseServer::nameFor(dir.path() + QStringLiteral("/.")));
    EXPECT_NE(name, RaiseServer::nameFor(other.path()));
#ifdef _WIN32
    const QString user = qEnvironmentVariable("USERNAME");
#else
    const QString user = QString::number(::getuid());
#endif
    EXPECT_TRUE(name.contains(QStringLiteral("-%1-").arg(user))) << name.toStdString();
    // sun_path holds 108 bytes, the temporary folder's path included.
    EXPECT_LE(name.size(), 48);
}

}  // namespace
