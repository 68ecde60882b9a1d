// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimOptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>

namespace {

// Reads the command line into a SimOptions and turns a refusal into an exit status.
// ParseSimOptions returns an empty optional when everything was accepted, 0 after the help or
// version text, and 2 after a message on standard error. Values are checked as each option is met;
// rules that tie options together are tested after the last one, so the order in which those are
// given does not matter. When a status comes back, opt may already hold the options read before
// it.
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
  --dial-stdin      read lines "MAIN <Hz>" or "SUB <Hz>" from standard input as turns
                    of the receiver's own dial: the side goes to that frequency,
                    and the panel learns it only when it reads the frequency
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
  --tcp PORT        listen on TCP port PORT instead of making a pseudo-terminal:
                    one panel at a time connects to it as to a network serial
                    server (raw bytes); no link is made
  --rfc2217         with --tcp: speak Telnet with the COM-PORT-OPTION (RFC 2217), as
                    ser2net's telnet(rfc2217) does; the line settings the panel asks
                    for are acknowledged and printed
  --bind ADDR       with --tcp: the address to listen on (default 127.0.0.1; 0.0.0.0
                    for every network of this machine)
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

// Takes a decimal number from lo to hi, both included, and writes out only on success. "12x" is
// refused because strtol stops at the x, short of the end.
bool parseLong(const char* text, long lo, long hi, long& out)
{
    // strtol would turn empty text into 0 with end at the terminating zero, and "--delay=" would
    // then pass as 0.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a value left from earlier would look
    // like a failure. The test is needed: a number too large comes back as LONG_MAX, which is
    // within the range that --seed allows.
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
    // Prints the message and hands back the status, so that each check can refuse with a single
    // return.
    auto fail = [](const std::string& msg) -> std::optional<int> {
        std::fprintf(stderr, "vqr30-sim: %s (see --help)\n", msg.c_str());
        return 2;
    };
    enum : int {
        // Numbering from 256 keeps these clear of the character codes getopt_long also returns
        // here: 'h', ':' and '?'.
        kPort = 256,
        kDir,
        kDelay,
        kNoise,
        kHangupAfter,
        kSeed,
        kQuiet,
        kMonoStamps,
        kNoEcho,
        kNoReply,
        kCrOnly,
        kNg,
        kStay,
        kVersion,
        kTcp,
        kRfc2217,
        kBind,
        kDialStdin,
    };
    // With a null flag pointer getopt_long returns the last field of the entry, which the switch
    // below tests. The all-null entry ends the table and has to stay last. An option added here
    // also needs its case and its lines in kUsage.
    static const option kOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {"port", required_argument, nullptr, kPort},
        {"dir", required_argument, nullptr, kDir},
        {"delay", required_argument, nullptr, kDelay},
        {"noise", required_argument, nullptr, kNoise},
        {"hangup-after", required_argument, nullptr, kHangupAfter},
        {"seed", required_argument, nullptr, kSeed},
        {"quiet", no_argument, nullptr, kQuiet},
        {"mono-stamps", no_argument, nullptr, kMonoStamps},
        {"no-echo", no_argument, nullptr, kNoEcho},
        {"no-reply", no_argument, nullptr, kNoReply},
        {"cr-only", no_argument, nullptr, kCrOnly},
        {"ng", no_argument, nullptr, kNg},
        {"stay", no_argument, nullptr, kStay},
        {"tcp", required_argument, nullptr, kTcp},
        {"rfc2217", no_argument, nullptr, kRfc2217},
        {"bind", required_argument, nullptr, kBind},
        {"dial-stdin", no_argument, nullptr, kDialStdin},
        {nullptr, 0, nullptr, 0},
    };
    // Our own messages, in the form the simulator always used.
    opterr = 0;
    // getopt_long keeps its place in this global; 1 starts the scan at the first argument after
    // the program name.
    optind = 1;
    long n = 0;
    for (;;) {
        // getopt_long moves optind on, so the index is kept from before the call; the messages
        // about a missing value or an unknown option take their text from it.
        const int previous = optind;
        // The leading colon makes a missing value come back as ':' instead of '?', so the two get
        // different messages. Long names may be shortened while they stay unique: --mono works,
        // but --no fits several and ends up as unknown.
        const int c = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (c == -1)
            break;
        // optarg is null for an option without a value; the empty string lets the cases below test
        // v without a null check.
        const std::string v = optarg ? optarg : "";
        switch (c) {
        case 'h':
            // Returns at once, so the arguments after --help are not read and the combination
            // rules at the end are not applied.
            std::fputs(kUsage, stdout);
            return 0;
        case kVersion:
            // The two literals are joined at compile time, so VQ_VERSION has to be a string
            // literal macro.
            std::puts("vqr30-sim " VQ_VERSION);
            return 0;
        case kPort:
            if (!parseLong(v.c_str(), 1, 255, n))
                return fail("--port needs a number 1..255");
            opt.port = static_cast<int>(n);
            break;
        case kDir:
            if (v.empty())
                return fail("--dir needs a folder");
            opt.dir = v;
            break;
        case kDelay:
            if (!parseLong(v.c_str(), 0, 3'600'000, n))
                return fail("--delay needs milliseconds 0..3600000");
            opt.delayMs = static_cast<int>(n);
            break;
        case kNoise: {
            char* end = nullptr;
            if (v.empty())
                return fail("--noise needs a rate in bytes per second");
            const double r = std::strtod(v.c_str(), &end);
            // !(r >= 0) also catches NaN, which strtod accepts as "nan" and r < 0 would let
            // through; "inf" fails the upper limit. A rate of 0 is allowed and leaves the noise
            // off.
            if (*end != '\0' || !(r >= 0) || r > 100000)
                return fail("--noise needs a rate 0..100000 bytes per second");
            opt.noiseRate = r;
            break;
        }
        case kHangupAfter:
            // 0 is refused because hangupAfter == 0 means no hang-up, both in the checks below and
            // in the pty loop.
            if (!parseLong(v.c_str(), 1, LONG_MAX, n))
                return fail("--hangup-after needs a number of commands, 1 or more");
            opt.hangupAfter = n;
            break;
        case kSeed:
            // The lower limit of 0 means the cast to unsigned long keeps the value as typed.
            if (!parseLong(v.c_str(), 0, LONG_MAX, n))
                return fail("--seed needs a number");
            opt.seed = static_cast<unsigned long>(n);
            break;
        case kTcp:
            if (!parseLong(v.c_str(), 1, 65535, n))
                return fail("--tcp needs a TCP port 1..65535");
            opt.tcpPort = static_cast<int>(n);
            break;
        case kBind:
            if (v.empty())
                return fail("--bind needs an address");
            opt.bindAddress = v;
            break;
        case kQuiet:
            opt.quiet = true;
            break;
        case kMonoStamps:
            opt.monoStamps = true;
            break;
        case kNoEcho:
            opt.faults.noEcho = true;
            break;
        case kNoReply:
            opt.faults.noReply = true;
            break;
        case kCrOnly:
            opt.faults.crOnly = true;
            break;
        case kNg:
            opt.faults.ngSettings = true;
            break;
        case kStay:
            opt.stay = true;
            break;
        case kRfc2217:
            opt.rfc2217 = true;
            break;
        case kDialStdin:
            opt.dialStdin = true;
            break;
        case ':':
            return fail(std::string(argv[previous]) + " needs a value");
        // Both an unknown name and a value given to an option that takes none arrive here as '?'.
        default: {
            // getopt_long has no word for which it was: the argument itself tells.
            std::string arg = previous < argc ? argv[previous] : "?";
            const size_t eq = arg.find('=');
            // "--quiet=1" is cut to "--quiet", found in the table with no_argument, and reported
            // as taking no value. "--foo=1" matches no entry and is reported as unknown option
            // --foo, without its value.
            if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
                const std::string name = arg.substr(0, eq);
                // The loop also visits the closing entry, so o.name is tested for null before it
                // is used.
                for (const option& o : kOptions)
                    if (o.name && name == std::string("--") + o.name && o.has_arg == no_argument)
                        return fail(name + " takes no value");
                arg = name;
            }
            return fail("unknown option " + arg);
        }
        }
    }
    // Words that are not options, such as a bare "foo", are left from optind on when the scan
    // ends; the first of them is named in the message.
    if (optind < argc)
        return fail(std::string("unknown option ") + argv[optind]);
    // --hangup-after takes nothing below 1, so 0 can only mean it was not given; tcpPort works the
    // same way in the checks that follow.
    if (opt.stay && opt.hangupAfter == 0)
        return fail("--stay only goes with --hangup-after");
    if (opt.rfc2217 && opt.tcpPort == 0)
        return fail("--rfc2217 only goes with --tcp");
    if (!opt.bindAddress.empty() && opt.tcpPort == 0)
        return fail("--bind only goes with --tcp");
    // The noise counts only above 0, so --noise 0 may stand beside --tcp, while any --hangup-after
    // may not.
    if (opt.tcpPort != 0 && (opt.hangupAfter != 0 || opt.noiseRate > 0))
        return fail("--hangup-after and --noise go with the pseudo-terminal, not with --tcp");
    if (opt.tcpPort != 0 && opt.dialStdin)
        return fail("--dial-stdin goes with the pseudo-terminal, not with --tcp");
    return std::nullopt;
}
