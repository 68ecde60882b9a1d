// vqr30-sim: a simulated VQ-R30 on a pseudo-terminal, reachable as <dir>/COM<n>.
//
// One thread, one poll() loop over the pty master and a self-pipe for signals; every
// wait is a poll() time-out computed from what is due next (a delayed answer, a noise
// burst, the hang-up), so an idle simulator sleeps in poll() with no time-out at all.
// See usage() for the options and their behaviour.
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "SettingsFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const kUsage = R"(Usage: vqr30-sim [options]

A simulated VARIMO VQ-R30 receiver on a pseudo-terminal. It creates the link
<dir>/COM<n> to the pseudo-terminal, so the panel opens it as COM<n>, answers every
command line with its echo and one reply (each ended by CR LF), prints what it
receives and answers, and removes the link when it ends (Ctrl-C, SIGTERM, SIGHUP).

Options:
  --port N          link name COM<N> (1..255, default 1)
  --dir D           folder for the link (default: the panel's settings folder: this
                    executable's folder in the build tree or beside an r30rmtpad.ini,
                    otherwise $XDG_CONFIG_HOME/vqr30-panel, made when missing)
  --quiet           print only the start line, not every line received and answered
  --no-echo         leave out the echo of each command line
  --no-reply        leave out the reply line (the echo still comes)
  --delay MS        write echo and reply MS milliseconds after the command arrived
  --cr-only         end lines with CR alone instead of CR LF
  --ng              answer "NG" to every setting (state unchanged); queries, keys
                    and dials still answer normally
  --noise RATE      inject random bytes at about RATE bytes per second between the
                    lines it writes: printable and non-printable bytes, and now and
                    then a CR or LF (noise is noise: it can make extra lines or spoil
                    the next line). Only while the panel is talking (a command line
                    within the last 3 s), so an absent panel does not find a full
                    buffer of noise when it opens the port.
  --hangup-after N  close the pseudo-terminal after the N-th command has been
                    answered (and read by the panel, or 1 s passed): the panel's side
                    then sees end of file / errors, like a pulled cable. The
                    simulator then exits (status 0) and removes the link.
  --stay            with --hangup-after: stay alive after the hang-up, without a
                    pseudo-terminal, until interrupted; the link stays (pointing
                    nowhere, the panel cannot open it) until the simulator ends.
  --seed S          seed of the noise generator (default: random; printed at start)
  --help            show this text and exit
  --version         show the version and exit

Output: a start line "vqr30-sim: COM<n> -> <pty> (link <path>) seed <S>", then, unless
--quiet, one line per event, time-stamped:
  12:03:04.123 < VA~FR0          line received (without its CR)
  12:03:04.124 > VA~FR0          line written (echo)
  12:03:04.124 > 145.500000      line written (reply)
  12:03:05.001 ~ 4 bytes: a\x07\n%   noise written
Bytes outside printable ASCII are shown as \r, \n or \xNN.

The pseudo-terminal stays usable while the panel closes and reopens the port: the
simulator keeps the slave side open itself, so it never sees end of file or errors
and idles at no CPU while no panel is there. Bytes written while the panel has the
port closed wait in the pseudo-terminal and are read by the next opener.
)";

volatile sig_atomic_t gSignal = 0;
int gSignalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    gSignal = sig;
    int saved = errno;
    char c = 1;
    (void)!::write(gSignalPipe[1], &c, 1);
    errno = saved;
}

struct Options {
    int port = 1;
    std::string dir;
    bool quiet = false;
    SimFaults faults;
    int delayMs = 0;
    double noiseRate = 0;
    long hangupAfter = 0;  // 0: never
    bool stay = false;
    std::optional<unsigned long> seed;
};

std::string escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string timeStamp()
{
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm local{};
    ::localtime_r(&tv.tv_sec, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long>(tv.tv_usec / 1000));
    return buf;
}

void logLine(const Options& opt, char dir, const std::string& text)
{
    if (opt.quiet)
        return;
    std::printf("%s %c %s\n", timeStamp().c_str(), dir, escaped(text).c_str());
    std::fflush(stdout);
}

// The lines of what the model wrote, split at CR (a LF right after it belongs to it).
std::vector<std::string> outputLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            lines.push_back(cur);
            cur.clear();
            if (i + 1 < out.size() && out[i + 1] == '\n')
                ++i;
        } else {
            cur += out[i];
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

std::string exeFolder()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool parseLong(const char* text, long lo, long hi, long& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Returns 0 to go on, otherwise 1 + the exit status.
int parseArgs(int argc, char** argv, Options& opt)
{
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "vqr30-sim: %s (see --help)\n", msg.c_str());
        return 1 + 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto needValue = [&](std::string& v) {
            if (hasValue) {
                v = value;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        auto flag = [&](bool& target) {
            if (hasValue)
                return false;
            target = true;
            return true;
        };
        std::string v;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1 + 0;
        } else if (arg == "--version") {
            std::puts("vqr30-sim " VQ_VERSION);
            return 1 + 0;
        } else if (arg == "--port") {
            if (!needValue(v) || !parseLong(v.c_str(), 1, 255, n))
                return fail("--port needs a number 1..255");
            opt.port = static_cast<int>(n);
        } else if (arg == "--dir") {
            if (!needValue(v) || v.empty())
                return fail("--dir needs a folder");
            opt.dir = v;
        } else if (arg == "--delay") {
            if (!needValue(v) || !parseLong(v.c_str(), 0, 3'600'000, n))
                return fail("--delay needs milliseconds 0..3600000");
            opt.delayMs = static_cast<int>(n);
        } else if (arg == "--noise") {
            char* end = nullptr;
            if (!needValue(v) || v.empty())
                return fail("--noise needs a rate in bytes per second");
            double r = std::strtod(v.c_str(), &end);
            if (*end != '\0' || !(r >= 0) || r > 100000)
                return fail("--noise needs a rate 0..100000 bytes per second");
            opt.noiseRate = r;
        } else if (arg == "--hangup-after") {
            if (!needValue(v) || !parseLong(v.c_str(), 1, LONG_MAX, n))
                return fail("--hangup-after needs a number of commands, 1 or more");
            opt.hangupAfter = n;
        } else if (arg == "--seed") {
            if (!needValue(v) || !parseLong(v.c_str(), 0, LONG_MAX, n))
                return fail("--seed needs a number");
            opt.seed = static_cast<unsigned long>(n);
        } else if (arg == "--quiet") {
            if (!flag(opt.quiet))
                return fail("--quiet takes no value");
        } else if (arg == "--no-echo") {
            if (!flag(opt.faults.noEcho))
                return fail("--no-echo takes no value");
        } else if (arg == "--no-reply") {
            if (!flag(opt.faults.noReply))
                return fail("--no-reply takes no value");
        } else if (arg == "--cr-only") {
            if (!flag(opt.faults.crOnly))
                return fail("--cr-only takes no value");
        } else if (arg == "--ng") {
            if (!flag(opt.faults.ngSettings))
                return fail("--ng takes no value");
        } else if (arg == "--stay") {
            if (!flag(opt.stay))
                return fail("--stay takes no value");
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (opt.stay && opt.hangupAfter == 0)
        return fail("--stay only goes with --hangup-after");
    return 0;
}

int msUntil(Clock::time_point t, Clock::time_point now)
{
    if (t <= now)
        return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

struct Scheduled {
    Clock::time_point due;
    std::string bytes;
};

class Noise {
public:
    Noise(double rate, unsigned long seed) : rate_(rate), rng_(seed)
    {
        mean_ = std::max(0.02, rate > 0 ? 1.0 / rate : 1.0);
    }
    bool on() const { return rate_ > 0; }
    Clock::time_point next() const { return next_; }
    void schedule(Clock::time_point now)
    {
        std::exponential_distribution<double> gap(1.0 / mean_);
        next_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap(rng_)));
    }
    std::string burst()
    {
        // mean burst length rate * mean gap (1 for rates up to 50 bytes/s)
        int mean = std::max(1, static_cast<int>(rate_ * mean_ + 0.5));
        std::uniform_int_distribution<int> len(1, 2 * mean - 1);
        std::uniform_int_distribution<int> kind(0, 99);
        std::uniform_int_distribution<int> printable(0x20, 0x7e);
        std::uniform_int_distribution<int> any(0, 255);
        std::string b;
        for (int n = len(rng_); n > 0; --n) {
            int k = kind(rng_);
            if (k < 5)
                b += '\r';
            else if (k < 10)
                b += '\n';
            else if (k < 70)
                b += static_cast<char>(printable(rng_));
            else {
                int c;
                do
                    c = any(rng_);
                while (c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7e));
                b += static_cast<char>(c);
            }
        }
        return b;
    }

private:
    double rate_;
    double mean_;
    std::mt19937_64 rng_;
    Clock::time_point next_{};
};

constexpr size_t kMaxQueued = 64 * 1024;
constexpr auto kPanelActiveWindow = 3s;
constexpr auto kHangupGrace = 1s;     // longest wait for the panel to read the last answer
constexpr auto kHangupSettle = 50ms;  // shortest wait after the last write

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (int r = parseArgs(argc, argv, opt))
        return r - 1;
    if (opt.dir.empty()) {
        // The panel looks for COMn in its settings folder; an installed simulator must not
        // write beside its executable either.
        opt.dir = SettingsFolderFor(exeFolder());
        std::string problem;
        if (!MakeSettingsFolder(opt.dir, problem)) {
            std::fprintf(stderr, "vqr30-sim: %s (see --dir)\n", problem.c_str());
            return 1;
        }
    }
    unsigned long seed = opt.seed ? *opt.seed : static_cast<unsigned long>(std::random_device{}());

    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("vqr30-sim: pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    PtyEndpoint pty;
    if (!pty.isOpen()) {
        std::fprintf(stderr, "vqr30-sim: cannot open a pseudo-terminal: %s\n", pty.error().c_str());
        return 1;
    }
    if (!pty.makeLink(opt.dir, opt.port)) {
        std::fprintf(stderr, "vqr30-sim: cannot make the link: %s\n", pty.error().c_str());
        return 1;
    }
    std::printf("vqr30-sim: COM%d -> %s (link %s) seed %lu\n", opt.port, pty.slavePath().c_str(),
                pty.linkPath().c_str(), seed);
    std::fflush(stdout);

    ReceiverModel model(opt.faults);
    Noise noise(opt.noiseRate, seed);
    std::deque<Scheduled> scheduled;  // answers waiting for their delay
    std::string outq;                 // bytes waiting for room in the pty
    std::string rx;
    std::optional<Clock::time_point> lastLineAt;
    std::optional<Clock::time_point> lastWriteAt;
    bool hangupPending = false;
    std::optional<Clock::time_point> hangupSince;
    bool hungUp = false;
    int status = 0;
    if (noise.on())
        noise.schedule(Clock::now());

    auto queueOut = [&](const std::string& bytes) {
        outq += bytes;
        if (outq.size() > kMaxQueued)
            outq.erase(0, outq.size() - kMaxQueued);  // the panel is not reading: oldest lost
    };

    while (gSignal == 0) {
        auto now = Clock::now();

        // 1. Answers that are due go to the output, logged as they go.
        while (!scheduled.empty() && scheduled.front().due <= now) {
            for (const std::string& l : outputLines(scheduled.front().bytes))
                logLine(opt, '>', l);
            queueOut(scheduled.front().bytes);
            scheduled.pop_front();
        }
        // 2. Noise, between lines only, and only while the panel is talking.
        bool panelActive = lastLineAt && now - *lastLineAt < kPanelActiveWindow;
        if (!hungUp && noise.on() && now >= noise.next()) {
            if (panelActive && outq.empty()) {
                std::string b = noise.burst();
                if (!opt.quiet) {
                    std::printf("%s ~ %zu bytes: %s\n", timeStamp().c_str(), b.size(), escaped(b).c_str());
                    std::fflush(stdout);
                }
                queueOut(b);
            }
            noise.schedule(now);
        }
        // 3. Write what the pty takes now.
        if (!hungUp && !outq.empty()) {
            long n = pty.writeSome(outq.data(), outq.size());
            if (n < 0) {
                std::fprintf(stderr, "vqr30-sim: %s\n", pty.error().c_str());
                status = 1;
                break;
            }
            if (n > 0) {
                outq.erase(0, static_cast<size_t>(n));
                lastWriteAt = now;
            }
        }
        // 4. Hang-up once the last answer is out and read (or the grace time passed).
        if (hangupPending && !hungUp && scheduled.empty()) {
            if (!hangupSince)
                hangupSince = now;
            bool settled = outq.empty() && (!lastWriteAt || now - *lastWriteAt >= kHangupSettle);
            if ((settled && pty.unreadByClient() <= 0) || now - *hangupSince >= kHangupGrace) {
                pty.hangUp();
                hungUp = true;
                hangupPending = false;
                if (!opt.quiet)
                    std::printf("%s ! hung up after %d command(s)\n", timeStamp().c_str(), model.commandCount());
                std::fflush(stdout);
                if (!opt.stay)
                    break;
            }
        }

        // 5. Sleep in poll() until something happens or something falls due.
        int timeout = -1;
        auto atMost = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
        if (!scheduled.empty())
            atMost(msUntil(scheduled.front().due, now));
        if (!hungUp && noise.on() && panelActive) {
            atMost(msUntil(noise.next(), now));
            atMost(msUntil(*lastLineAt + kPanelActiveWindow, now));  // when it stops
        }
        if (hangupPending && !hungUp && scheduled.empty())
            atMost(10);

        pollfd fds[2];
        int nfds = 0;
        fds[nfds++] = {gSignalPipe[0], POLLIN, 0};
        int ptyIndex = -1;
        if (!hungUp) {
            ptyIndex = nfds;
            fds[nfds++] = {pty.masterFd(), static_cast<short>(POLLIN | (outq.empty() ? 0 : POLLOUT)), 0};
        }
        int r = ::poll(fds, static_cast<nfds_t>(nfds), timeout);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            std::perror("vqr30-sim: poll");
            status = 1;
            break;
        }
        if (fds[0].revents & POLLIN) {
            char buf[16];
            while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
            }
        }
        if (ptyIndex >= 0 && (fds[ptyIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
            std::string in;
            long n = pty.readSome(in);
            if (n < 0) {
                // Cannot happen while the endpoint holds its slave open; do not spin.
                std::fprintf(stderr, "vqr30-sim: %s\n", pty.error().c_str());
                status = 1;
                break;
            }
            if (n > 0) {
                auto arrived = Clock::now();
                size_t before = model.received.size();
                if (opt.hangupAfter > 0) {
                    // Take no line past the N-th (with the LF right after its CR); the
                    // rest is never answered.
                    long room = hangupPending ? 0 : opt.hangupAfter - model.commandCount();
                    size_t end = room > 0 ? in.size() : 0;
                    for (size_t i = 0; room > 0 && i < in.size(); ++i) {
                        if (in[i] == '\r' && --room == 0) {
                            end = i + 1;
                            if (end < in.size() && in[end] == '\n')
                                ++end;
                        }
                    }
                    in.resize(end);
                }
                std::string out = model.receive(in);
                for (size_t i = before; i < model.received.size(); ++i)
                    logLine(opt, '<', model.received[i]);
                if (model.received.size() > before) {
                    lastLineAt = arrived;
                    if (noise.on() && !panelActive)
                        noise.schedule(arrived);
                }
                if (!out.empty())
                    scheduled.push_back({arrived + std::chrono::milliseconds(opt.delayMs), out});
                if (opt.hangupAfter > 0 && model.commandCount() >= opt.hangupAfter && !hungUp)
                    hangupPending = true;
            }
        }
    }

    if (gSignal != 0 && !opt.quiet) {
        std::printf("%s ! signal %d, ending\n", timeStamp().c_str(), static_cast<int>(gSignal));
        std::fflush(stdout);
    }
    pty.removeLink();
    pty.hangUp();
    return status;
}
