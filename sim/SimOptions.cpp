#include "SimOptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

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
  --mono-stamps     time stamps in seconds of CLOCK_MONOTONIC with microseconds
                    (81234.567890) instead of the wall clock; a received line gets
                    the moment it was read from the pseudo-terminal, so that other
                    programs' clock_gettime() readings line up with it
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
With --mono-stamps, "81234.567890 < VA~FR0" and so on.
Bytes outside printable ASCII are shown as \r, \n or \xNN.

The pseudo-terminal stays usable while the panel closes and reopens the port: the
simulator keeps the slave side open itself, so it never sees end of file or errors
and idles at no CPU while no panel is there. Bytes written while the panel has the
port closed wait in the pseudo-terminal and are read by the next opener.
)";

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

}  // namespace

std::optional<int> ParseSimOptions(int argc, char** argv, SimOptions& opt)
{
    auto fail = [](const std::string& msg) -> std::optional<int> {
        std::fprintf(stderr, "vqr30-sim: %s (see --help)\n", msg.c_str());
        return 2;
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
            return 0;
        } else if (arg == "--version") {
            std::puts("vqr30-sim " VQ_VERSION);
            return 0;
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
        } else if (arg == "--mono-stamps") {
            if (!flag(opt.monoStamps))
                return fail("--mono-stamps takes no value");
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
    return std::nullopt;
}
