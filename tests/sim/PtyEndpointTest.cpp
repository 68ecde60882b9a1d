// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-terminal endpoint: bytes both ways in raw mode, the COMn link, hang-up.
#include "PtyEndpoint.h"
#include "ReceiverModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exercises PtyEndpoint on real pseudo-terminals and real folders: the endpoint holds the master,
// while the test plays the client by opening the slave path or the COMn link. readWithin gathers
// bytes that may arrive in pieces, and TempDir gives each link test a folder of its own. Where
// both are used, the TempDir is declared before the endpoint, so the endpoint is destroyed first
// and can deal with its link while the folder still exists.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // mkdtemp writes the final name into this buffer, so it must be modifiable. On failure
        // path stays empty.
        std::string tmpl = (fs::temp_directory_path() / "vqsim-XXXXXX").string();
        char* p = ::mkdtemp(tmpl.data());
        if (p)
            path = p;
    }
    ~TempDir()
    {
        std::error_code ec;
        // Takes an error_code so that a failed removal is not thrown out of the destructor.
        // Symbolic links inside are removed themselves, not what they point to.
        fs::remove_all(path, ec);
    }
};

// Waits (poll, no sleeps) until fd is readable or timeoutMs passes; reads what is there.
std::string readWithin(int fd, int timeoutMs, size_t want)
{
    std::string got;
    // timeoutMs bounds each wait, not the whole call. A read may also bring more than want, so a
    // comparison with the expected text catches surplus bytes that came along.
    for (int round = 0; round < 50 && got.size() < want; ++round) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace

TEST(PtyEndpoint, OpensWithSlavePathAndNonBlockingMaster)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    EXPECT_GE(pty.masterFd(), 0);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(pty.slavePath().rfind("/dev/pts/", 0), 0u) << pty.slavePath();
    EXPECT_TRUE(::fcntl(pty.masterFd(), F_GETFL) & O_NONBLOCK);
    std::string nothing;
    EXPECT_EQ(pty.readSome(nothing), 0);  // nobody wrote: no EIO, just nothing
}

TEST(PtyEndpoint, BytesPassUnchangedBothWays)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    int client = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(client, 0);

    const std::string cmd = "VA~FR0\r";
    ASSERT_EQ(::write(client, cmd.data(), cmd.size()), static_cast<ssize_t>(cmd.size()));
    EXPECT_EQ(readWithin(pty.masterFd(), 2000, cmd.size()), cmd);  // no CR->LF, no echo

    const std::string reply = "VA~FR0\r\n145.500000\r\n";
    // This direction passes the slave's input side, where a terminal not in raw mode would by
    // default turn each CR into LF.
    ASSERT_EQ(pty.writeSome(reply.data(), reply.size()), static_cast<long>(reply.size()));
    EXPECT_EQ(readWithin(client, 2000, reply.size()), reply);
    ::close(client);
}

TEST(PtyEndpoint, ClientMayCloseAndReopenWithoutErrors)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    int client = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(client, 0);
    ::close(client);
    // With no client the master must neither report EIO nor be readable (no spinning).
    pollfd p{pty.masterFd(), POLLIN, 0};
    // poll reports POLLHUP even when it was not asked for, so a result of 0 rules out a pending
    // hang-up as well as data.
    EXPECT_EQ(::poll(&p, 1, 50), 0);
    std::string out;
    EXPECT_EQ(pty.readSome(out), 0);
    client = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::write(client, "X\r", 2), 2);
    EXPECT_EQ(readWithin(pty.masterFd(), 2000, 2), "X\r");
    ::close(client);
}

TEST(PtyEndpoint, HangUpGivesTheClientEndOfFile)
{
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    std::string slave = pty.slavePath();
    // Non-blocking, so the read below cannot hang; if no hang-up arrived it would fail with EAGAIN
    // and the test with it.
    int client = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(client, 0);
    pty.hangUp();
    EXPECT_FALSE(pty.isOpen());
    pollfd p{client, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR | POLLIN));
    char c;
    ssize_t n = ::read(client, &c, 1);
    // Either form of the end is accepted: a read of 0 bytes or EIO.
    EXPECT_TRUE(n == 0 || (n < 0 && errno == EIO)) << n << " " << errno;
    ::close(client);
    std::string out;
    // After a hang-up both calls give -1, distinct from the 0 that readSome gives when there is
    // merely nothing to read.
    EXPECT_EQ(pty.readSome(out), -1);
    EXPECT_EQ(pty.writeSome("x", 1), -1);
    pty.hangUp();  // twice is harmless
}

TEST(PtyEndpoint, MakesAndRemovesTheComLink)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    fs::path link = dir.path / "COM3";
    {
        // The inner block ends the endpoint's life, so the check after it sees what the destructor
        // left behind.
        PtyEndpoint pty;
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_TRUE(pty.makeLink(dir.path.string(), 3)) << pty.error();
        EXPECT_EQ(pty.linkPath(), link.string());
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), pty.slavePath());
        int client = ::open(link.c_str(), O_RDWR | O_NOCTTY);  // the panel's way in
        EXPECT_GE(client, 0);
        if (client >= 0)
            ::close(client);
    }
    // symlink_status looks at the link itself. Following it would report a leftover dangling link
    // as missing and hide the failure.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(PtyEndpoint, ReplacesAStaleLink)
{
    TempDir dir;
    fs::path link = dir.path / "COM1";
    // The target does not exist, so the link is dangling and makeLink may take its place.
    fs::create_symlink("/dev/pts/this-does-not-exist", link);
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path.string(), 1)) << pty.error();
    EXPECT_EQ(fs::read_symlink(link).string(), pty.slavePath());
    pty.removeLink();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// A killed simulator leaves its link behind, and its pseudo-terminal's number soon belongs
// to another process: that link is replaced, a link to another character device is not.
TEST(PtyEndpoint, ReplacesALinkToAPseudoTerminalNumberNowSomeoneElses)
{
    TempDir dir;
    // Stays open for the whole test, so the old link leads to a live device; that its target
    // exists must not be enough to refuse it.
    PtyEndpoint other;  // the process that got the killed simulator's number
    ASSERT_TRUE(other.isOpen()) << other.error();
    fs::path link = dir.path / "COM3";
    fs::create_symlink(other.slavePath(), link);
    fs::path device = dir.path / "COM4";
    fs::create_symlink("/dev/null", device);

    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path.string(), 3)) << pty.error();
    EXPECT_EQ(fs::read_symlink(link).string(), pty.slavePath());
    // /dev/null exists but is no pseudo-terminal, so the call fails, explains why in error() and
    // leaves the link as it was.
    EXPECT_FALSE(pty.makeLink(dir.path.string(), 4));
    EXPECT_EQ(pty.error(), device.string() + " is a link to /dev/null, which exists; not replaced (remove it first)");
    EXPECT_EQ(fs::read_symlink(device).string(), "/dev/null");
}

TEST(PtyEndpoint, RefusesToOverwriteAFileOrALiveLink)
{
    TempDir dir;
    fs::path file = dir.path / "COM2";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // makeLink meets it.
    std::ofstream(file) << "keep me";
    fs::path live = dir.path / "COM4";
    fs::create_symlink(file, live);

    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    EXPECT_FALSE(pty.makeLink(dir.path.string(), 2));
    EXPECT_FALSE(pty.error().empty());
    EXPECT_FALSE(pty.makeLink(dir.path.string(), 4));
    // A refused makeLink records no path, so there is no link for the endpoint to remove later.
    EXPECT_TRUE(pty.linkPath().empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_TRUE(fs::is_symlink(live));
}

TEST(PtyEndpoint, LeavesALinkAloneThatNoLongerPointsToIt)
{
    TempDir dir;
    fs::path link = dir.path / "COM5";
    {
        PtyEndpoint pty;
        ASSERT_TRUE(pty.makeLink(dir.path.string(), 5)) << pty.error();
        // Swaps the link while the endpoint still lives. Its destructor must therefore check where
        // the link points before removing it, not just go by the name.
        fs::remove(link);
        fs::create_symlink("/dev/null", link);  // someone else's now
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(PtyEndpoint, HangUpLeavesTheLinkUntilDestruction)
{
    TempDir dir;
    fs::path link = dir.path / "COM6";
    {
        PtyEndpoint pty;
        ASSERT_TRUE(pty.makeLink(dir.path.string(), 6)) << pty.error();
        pty.hangUp();
        EXPECT_TRUE(fs::is_symlink(link));
        // The link is still there but its target is not, so opening through it fails.
        EXPECT_EQ(::open(link.c_str(), O_RDWR | O_NOCTTY), -1);  // the device is gone
    }
    // The destructor has to recognise its own link even though the pseudo-terminal was closed
    // earlier.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// The simulator's loop in small: the panel writes on the slave, the model answers on the
// master. Waits with poll() time-outs only.
TEST(PtyEndpoint, ModelAnswersThroughThePty)
{
    TempDir dir;
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path.string(), 1)) << pty.error();
    ReceiverModel model;

    int panel = ::open((dir.path / "COM1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    // One thread can play both sides because the kernel buffers the bytes: the command is written,
    // pumped through the model, and the reply is then read back.
    auto transact = [&](const std::string& cmd) {
        std::string line = cmd + "\r";
        EXPECT_EQ(::write(panel, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        // pump: master readable -> model -> master
        std::string in;
        // A command ends with CR, so reading goes on until one is in; a command may arrive in
        // several pieces.
        for (int round = 0; round < 50 && in.find('\r') == std::string::npos; ++round) {
            pollfd p{pty.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            if (pty.readSome(in) < 0)
                break;
        }
        std::string out = model.receive(in);
        EXPECT_EQ(pty.writeSome(out.data(), out.size()), static_cast<long>(out.size()));
        // Waits for as many bytes as the model produced, so the expected length need not be known
        // here.
        return readWithin(panel, 2000, out.size());
    };
    EXPECT_EQ(transact("VA~FR0"), "VA~FR0\r\n145.500000\r\n");
    EXPECT_EQ(transact("VA~FW00146520000"), "VA~FW00146520000\r\nOK\r\n");
    // Shows that the write took effect: 00146520000 was sent, and the query reads it back as
    // 146.520000.
    EXPECT_EQ(transact("VA~FR0"), "VA~FR0\r\n146.520000\r\n");
    EXPECT_EQ(transact("VA~KEY."), "VA~KEY.\r\nOK\r\n");
    // Four transactions, four commands: the frequency write and the key press count just as the
    // two queries do.
    EXPECT_EQ(model.commandCount(), 4);
    ::close(panel);
}
