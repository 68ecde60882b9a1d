// SPDX-License-Identifier: GPL-3.0-or-later
// vqr30-sim as a process: started with its link in a temp folder, talked to through the
// link as the panel would, faults seen on the wire, the link gone after it ends.
// Waits are poll() time-outs only.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

namespace {

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string tmpl = (fs::temp_directory_path() / "vqsimexe-XXXXXX").string();
        if (char* p = ::mkdtemp(tmpl.data()))
            path = p;
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The simulator as a child process; its stdout comes through a pipe.
class Sim {
public:
    explicit Sim(std::vector<std::string> args)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        args.insert(args.begin(), VQ_SIM_EXE);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, VQ_SIM_EXE, &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Sim()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    bool started() const { return pid_ > 0; }
    // Reads its stdout until `text` shows up or the time is up.
    bool waitOutput(const std::string& text, Ms within = Ms(5000))
    {
        auto end = SteadyClock::now() + within;
        while (output.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<Ms>(end - SteadyClock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char buf[1024];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                return false;
            output.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    // Waits for the process to end; its exit status, or -1 on a time-out or a signal.
    int waitExit(Ms within = Ms(5000))
    {
        auto end = SteadyClock::now() + within;
        while (SteadyClock::now() < end) {
            int st = 0;
            pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                drain();
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            // wait on its stdout closing rather than sleeping
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[1024];
                ssize_t n = ::read(out_, buf, sizeof buf);
                if (n > 0)
                    output.append(buf, static_cast<size_t>(n));
                else
                    ::poll(nullptr, 0, 5);  // EOF: the exit is moments away
            }
        }
        return -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    // After the exit: what is left in the pipe, up to its end.
    void drain()
    {
        for (;;) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return;
            char buf[1024];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                return;
            output.append(buf, static_cast<size_t>(n));
        }
    }
    std::string output;

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Reads from fd until `want` bytes came, EOF/error, or the time is up.
std::string readFor(int fd, size_t want, Ms within, bool* ended = nullptr)
{
    std::string got;
    auto end = SteadyClock::now() + within;
    while (got.size() < want) {
        auto left = std::chrono::duration_cast<Ms>(end - SteadyClock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (ended)
                *ended = true;
            break;
        }
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

void send(int fd, const std::string& line)
{
    std::string b = line + "\r";
    ASSERT_EQ(::write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size()));
}

}  // namespace

TEST(SimExecutable, AnswersThroughItsLinkAndRemovesItOnSigterm)
{
    TempDir dir;
    Sim sim({"--dir", dir.path.string(), "--port", "7"});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitOutput("(link ")) << sim.output;
    fs::path link = dir.path / "COM7";
    ASSERT_TRUE(fs::is_symlink(link));

    int panel = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    send(panel, "VA~FR0");
    std::string want = "VA~FR0\r\n145.500000\r\n";
    EXPECT_EQ(readFor(panel, want.size(), Ms(5000)), want);
    ::close(panel);

    // The panel closes and opens again: still answered.
    panel = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    send(panel, "VA~VOL017");
    want = "VA~VOL017\r\nOK\r\n";
    EXPECT_EQ(readFor(panel, want.size(), Ms(5000)), want);
    ::close(panel);
    EXPECT_TRUE(sim.waitOutput("< VA~VOL017")) << sim.output;
    EXPECT_NE(sim.output.find("> OK"), std::string::npos) << sim.output;

    sim.signal(SIGTERM);
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(SimExecutable, DelayHoldsTheAnswerBack)
{
    TempDir dir;
    Sim sim({"--dir", dir.path.string(), "--delay", "300", "--quiet"});
    ASSERT_TRUE(sim.waitOutput("(link ")) << sim.output;
    int panel = ::open((dir.path / "COM1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    auto t0 = SteadyClock::now();
    send(panel, "VA~SQL0");
    EXPECT_EQ(readFor(panel, 1, Ms(150)), "");  // nothing yet
    std::string want = "VA~SQL0\r\n2\r\n";
    std::string got = readFor(panel, want.size(), Ms(5000));
    EXPECT_EQ(got, want);
    EXPECT_GE(SteadyClock::now() - t0, Ms(290));
    ::close(panel);
    sim.signal(SIGINT);
    EXPECT_EQ(sim.waitExit(), 0);
}

TEST(SimExecutable, FaultsShowOnTheWire)
{
    TempDir dir;
    Sim sim({"--dir", dir.path.string(), "--cr-only", "--ng", "--quiet"});
    ASSERT_TRUE(sim.waitOutput("(link ")) << sim.output;
    int panel = ::open((dir.path / "COM1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    send(panel, "VA~VOL020");
    std::string want = "VA~VOL020\rNG\r";
    EXPECT_EQ(readFor(panel, want.size(), Ms(5000)), want);
    ::close(panel);
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.waitExit(), 0);
}

TEST(SimExecutable, HangsUpAfterNCommandsAndExits)
{
    TempDir dir;
    Sim sim({"--dir", dir.path.string(), "--hangup-after", "2"});
    ASSERT_TRUE(sim.waitOutput("(link ")) << sim.output;
    fs::path link = dir.path / "COM1";
    int panel = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    send(panel, "VA~FR0");
    std::string a = "VA~FR0\r\n145.500000\r\n";
    EXPECT_EQ(readFor(panel, a.size(), Ms(5000)), a);
    send(panel, "VA~FR1");
    std::string b = "VA~FR1\r\n433.000000\r\n";
    EXPECT_EQ(readFor(panel, b.size(), Ms(5000)), b);  // the 2nd is still answered
    bool ended = false;
    readFor(panel, 1, Ms(5000), &ended);  // then end of file / error
    EXPECT_TRUE(ended);
    ::close(panel);
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_NE(sim.output.find("hung up after 2"), std::string::npos) << sim.output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(SimExecutable, RefusesToTakeOverAFile)
{
    TempDir dir;
    {
        FILE* f = std::fopen((dir.path / "COM1").c_str(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    Sim sim({"--dir", dir.path.string()});
    EXPECT_EQ(sim.waitExit(), 1);
    EXPECT_TRUE(fs::is_regular_file(dir.path / "COM1"));
}

namespace {

// CLOCK_MONOTONIC, as libstdc++'s steady clock reads it.
double monotonicSeconds() { return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count(); }

// The stamp of the logged line "<stamp> < <line>", or a negative number.
double stampOf(const std::string& output, const std::string& line)
{
    const std::string tail = " < " + line + "\n";
    const size_t at = output.find(tail);
    if (at == std::string::npos)
        return -1;
    const size_t begin = output.rfind('\n', at);
    const std::string stamp = output.substr(begin == std::string::npos ? 0 : begin + 1, at - (begin + 1));
    // Seconds, a point and exactly six digits.
    const size_t point = stamp.find('.');
    if (point == std::string::npos || point == 0 || stamp.size() - point - 1 != 6
        || stamp.find_first_not_of("0123456789.") != std::string::npos)
        return -1;
    return std::stod(stamp);
}

}  // namespace

// Each received line is stamped with CLOCK_MONOTONIC as this process reads it: between
// the moment the line was written and the moment its answer came back.
TEST(SimExecutable, MonoStampsAreMonotonicSecondsOfTheMomentALineArrived)
{
    TempDir dir;
    Sim sim({"--dir", dir.path.string(), "--mono-stamps"});
    ASSERT_TRUE(sim.waitOutput("(link ")) << sim.output;
    int panel = ::open((dir.path / "COM1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(panel, 0);
    double written[2], answered[2];
    const std::string lines[2] = {"VA~FR0", "VA~FR1"};
    const std::string answers[2] = {"VA~FR0\r\n145.500000\r\n", "VA~FR1\r\n433.000000\r\n"};
    for (int i = 0; i < 2; ++i) {
        written[i] = monotonicSeconds();
        send(panel, lines[i]);
        EXPECT_EQ(readFor(panel, answers[i].size(), Ms(5000)), answers[i]);
        answered[i] = monotonicSeconds();
    }
    ::close(panel);
    ASSERT_TRUE(sim.waitOutput("< VA~FR1\n")) << sim.output;
    for (int i = 0; i < 2; ++i) {
        const double stamp = stampOf(sim.output, lines[i]);
        // A microsecond of rounding either side.
        EXPECT_GE(stamp, written[i] - 1e-6) << sim.output;
        EXPECT_LE(stamp, answered[i] + 1e-6) << sim.output;
    }
    EXPECT_LT(stampOf(sim.output, lines[0]), stampOf(sim.output, lines[1]));
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.waitExit(), 0);
}
