// SPDX-License-Identifier: GPL-3.0-or-later
// Click-to-wire latency of one window, from the simulator's log (vqr30-sim --mono-stamps)
// and the clicker's output (vq-clicker), next to the least the link allows.
//
//   vq-click-report --name NAME --period MS --line PREFIX --poll PREFIX
//                   --trigger press|release [--net PREFIX] [--target MS] [--each] SIM_LOG CLICKS
//
// --each also prints one line per click: its trigger, T1, the case, latency, bound.
// --net names the lines a network client causes (a client flooding sets). The link takes
// such a line only with the wire free and never ahead of a queued click, so a click waits
// at most for the one transaction on the wire (2P: the line, then the tick that reads its
// reply). The report then counts, per click, the network lines that went out between the
// trigger and the click's line (more than one is a fault of the link), and the network
// and poll lines per second over the clicks.
//
// Latency: trigger (the press, or the release for a button that acts on its release) to
// the first line starting with PREFIX that the simulator read after it.
//
// Bound, the least the link allows with no processing time at all (PanelLink.cpp): the
// link writes only inside a tick (period P), one line at a time, and a tick that finds
// bytes waiting reads them and writes nothing; the simulator answers within a
// millisecond, so after a line written at tick T the next goes out at T + 2P at the
// earliest: one transaction is 2P. A tick ends by moving the next queued line into nextCommand if that is
// empty; the poll timer (500 ms) fills an empty nextCommand too, and where both timers
// fall due together the poll timer runs first. With T1 the first tick after the trigger:
//   a line was written at T1                               -> T1 + 2P
//   none, but one at T1 - P (so T1 only reads), and the
//   line written at T1 + P was waiting by T1 (a poll whose
//   500 ms tick came at or before T1, or an earlier
//   click's line, never a network line; any poll when the
//   line at T1 - P was a network line, which goes ahead of
//   a poll already waiting): the click's line goes in
//   after it                                               -> T1 + 3P
//   otherwise                                              -> T1 + P
// bound = that tick - trigger; excess = latency - bound is the delay of the event's way
// into the program and of the write, and a click that misses its tick shows a whole
// period of excess.
//
// The tick grid is read from the data: every line on the wire left on a tick, so around
// each click (lines within 3 s) the grid's phase is the lowest residue of their times
// modulo P (lowest on the circle: the one after the widest gap between residues). The
// poll timer's ticks are taken on the 500 ms boundaries of CLOCK_MONOTONIC, where Qt
// puts a coarse 500 ms timer; the spread of the residues and the phase the tick grid
// shows are printed so that a reader can check both.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPollPeriod = 0.5;
constexpr double kAround = 3.0;  // seconds of lines either side of a click for its grid

struct Wire {
    double at;
    std::string line;
};

struct Click {
    double press, release;
};

std::vector<Wire> readSimLog(const char* path)
{
    std::vector<Wire> wire;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        const size_t mark = text.find(" < ");
        char* end = nullptr;
        const double at = std::strtod(text.c_str(), &end);
        if (mark != std::string::npos && end == text.c_str() + mark)
            wire.push_back({at, text.substr(mark + 3)});
    }
    std::stable_sort(wire.begin(), wire.end(), [](const Wire& a, const Wire& b) { return a.at < b.at; });
    return wire;
}

std::vector<Click> readClicks(const char* path)
{
    std::vector<Click> clicks;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        Click c{};
        int i = 0;
        if (std::sscanf(text.c_str(), "click %d press %lf release %lf", &i, &c.press, &c.release) == 3)
            clicks.push_back(c);
    }
    return clicks;
}

// Nearest-rank percentile of unsorted values.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// t modulo the period; a hair below the period (rounding of a time right on a grid
// point) counts as 0.
double residue(double t, double period)
{
    double r = std::fmod(t, period);
    if (r < 0)
        r += period;
    return r > period - 1e-9 ? 0 : r;
}

// The phase of a grid whose points the times each lie at or a little after: on the
// circle of residues modulo the period, the residue right after the widest empty arc.
double gridPhase(const std::vector<double>& times, double period)
{
    std::vector<double> r;
    for (double t : times)
        r.push_back(residue(t, period));
    if (r.empty())
        return 0;
    std::sort(r.begin(), r.end());
    double widest = r.front() + period - r.back(), phase = r.front();
    for (size_t i = 1; i < r.size(); ++i)
        if (r[i] - r[i - 1] > widest) {
            widest = r[i] - r[i - 1];
            phase = r[i];
        }
    return phase;
}

struct Options {
    std::string name = "window", prefix, poll, net;
    double period = 0, target = 5;
    bool onRelease = false, each = false;
    const char* simLog = nullptr;
    const char* clicks = nullptr;
};

bool parse(int argc, char** argv, Options& o)
{
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--name") == 0)
            o.name = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--period") == 0)
            o.period = std::atof(argv[++i]) / 1000.0;
        else if (hasValue && std::strcmp(argv[i], "--line") == 0)
            o.prefix = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--poll") == 0)
            o.poll = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--trigger") == 0)
            o.onRelease = std::strcmp(argv[++i], "release") == 0;
        else if (hasValue && std::strcmp(argv[i], "--net") == 0)
            o.net = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--target") == 0)
            o.target = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--each") == 0)
            o.each = true;
        else if (argv[i][0] != '-')
            files.push_back(argv[i]);
        else
            return false;
    }
    if (files.size() != 2 || o.period <= 0 || o.prefix.empty() || o.poll.empty())
        return false;
    o.simLog = files[0];
    o.clicks = files[1];
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: vq-click-report --name NAME --period MS --line PREFIX --poll PREFIX "
                     "--trigger press|release [--net PREFIX] [--target MS] [--each] SIM_LOG CLICKS\n");
        return 1;
    }
    const std::vector<Wire> wire = readSimLog(o.simLog);
    const std::vector<Click> clicks = readClicks(o.clicks);
    const double p = o.period;
    auto isClickLine = [&](const Wire& w) { return w.line.rfind(o.prefix, 0) == 0; };
    auto isPoll = [&](const Wire& w) { return w.line.rfind(o.poll, 0) == 0; };
    auto isNet = [&](const Wire& w) { return !o.net.empty() && w.line.rfind(o.net, 0) == 0; };
    auto timeAfter = [&](double t) {
        return std::upper_bound(wire.begin(), wire.end(), t, [](double v, const Wire& w) { return v < w.at; });
    };

    std::vector<double> triggers;
    for (const Click& c : clicks)
        triggers.push_back(o.onRelease ? c.release : c.press);

    std::vector<double> latency, bound, excess, phases(triggers.size(), NAN);
    int unmatched = 0, lateByTicks = 0, cases[3] = {0, 0, 0}, netAhead[3] = {0, 0, 0}, netOnWire = 0;
    for (size_t i = 0; i < triggers.size(); ++i) {
        const double trig = triggers[i];
        const double next = i + 1 < triggers.size() ? triggers[i + 1] : INFINITY;
        auto own = std::find_if(timeAfter(trig), wire.end(), isClickLine);
        if (own == wire.end() || own->at > next) {
            ++unmatched;  // lost, or overtaken by the next click: no fair bound
            continue;
        }

        std::vector<double> around;
        for (auto w = timeAfter(trig - kAround); w != wire.end() && w->at <= trig + kAround; ++w)
            around.push_back(w->at);
        const double phase = gridPhase(around, p);
        phases[i] = phase;
        auto tickOf = [&](double t) { return static_cast<long long>(std::floor((t - phase) / p + 1e-9)); };
        auto tickTime = [&](long long k) { return phase + static_cast<double>(k) * p; };

        const long long t1 = tickOf(trig) + 1;
        bool wroteAt[3] = {false, false, false};  // ticks T1 - P, T1, T1 + P
        const Wire* atNext = nullptr;
        bool netNear = false, netBefore = false;
        for (auto w = timeAfter(trig - kAround); w != wire.end() && w->at <= trig + kAround; ++w) {
            const long long k = tickOf(w->at) - (t1 - 1);
            if (&*w == &*own || k < 0 || k > 2)
                continue;
            wroteAt[k] = true;
            netNear = netNear || (k < 2 && isNet(*w));
            netBefore = netBefore || (k == 0 && isNet(*w));
            if (k == 2)
                atNext = &*w;
        }
        long long ideal = t1 + 1;
        int which = 0;
        if (wroteAt[1]) {
            ideal = t1 + 2;
            which = 1;
        } else if (wroteAt[0] && atNext && !isNet(*atNext)
                   && (!isPoll(*atNext) || netBefore
                       || std::floor(tickTime(t1 + 1) / kPollPeriod) * kPollPeriod <= tickTime(t1) + 1e-6)) {
            ideal = t1 + 3;
            which = 2;
        }
        ++cases[which];
        latency.push_back((own->at - trig) * 1000);
        bound.push_back((tickTime(ideal) - trig) * 1000);
        excess.push_back(latency.back() - bound.back());
        if (tickOf(own->at) > ideal)
            ++lateByTicks;
        const auto ahead = std::count_if(timeAfter(trig), own, isNet);
        ++netAhead[std::min<long>(ahead, 2)];
        netOnWire += netNear;
        if (o.each)
            std::printf("click %zu at %.6f: T1 %.6f, T1+%dP, latency %.2f, bound %.2f, excess %.2f ms, %ld network "
                        "lines ahead\n",
                        i + 1, trig, tickTime(t1), which + 1, latency.back(), bound.back(), excess.back(),
                        static_cast<long>(ahead));
    }

    // Residue of every line near a click against the grid of the click nearest to it.
    std::vector<double> residues, phaseList;
    for (double ph : phases)
        if (!std::isnan(ph))
            phaseList.push_back(ph * 1000);
    int onPollBoundary = 0, polls = 0;
    for (const Wire& w : wire) {
        if (triggers.empty())
            break;
        size_t i = static_cast<size_t>(std::lower_bound(triggers.begin(), triggers.end(), w.at) - triggers.begin());
        if (i == triggers.size() || (i > 0 && w.at - triggers[i - 1] < triggers[i] - w.at))
            i = i == 0 ? 0 : i - 1;
        if (std::isnan(phases[i]) || std::fabs(w.at - triggers[i]) > kAround)
            continue;
        const double r = residue(w.at - phases[i], p);
        residues.push_back(r * 1000);
        if (isPoll(w)) {
            ++polls;
            const double tick = w.at - r;
            if (residue(tick + p / 4, kPollPeriod) < p / 2)  // the tick that falls on the boundary
                ++onPollBoundary;
        }
    }

    std::printf("%s: %zu clicks, %zu matched (%d lost or overtaken); trigger %s; line %s...; tick %.0f ms\n",
                o.name.c_str(), clicks.size(), latency.size(), unmatched, o.onRelease ? "release" : "press",
                o.prefix.c_str(), p * 1000);
    if (latency.empty())
        return 0;
    std::printf("  tick grid: phase %.2f ms past a multiple of %.0f ms of CLOCK_MONOTONIC (median over clicks);\n"
                "    residues of %zu lines near the clicks: p50 %.2f, p90 %.2f, p99 %.2f, max %.2f ms\n",
                percentile(phaseList, 50), p * 1000, residues.size(), percentile(residues, 50),
                percentile(residues, 90), percentile(residues, 99), percentile(residues, 100));
    std::printf("  poll timer: %d of %d poll lines (%s...) left on the tick at a 500 ms boundary\n", onPollBoundary,
                polls, o.poll.c_str());
    std::printf("  bound cases: T1+P %d, T1+2P %d, T1+3P %d; one transaction (2P) %.0f ms\n", cases[0], cases[1],
                cases[2], 2 * p * 1000);
    // Over the clicks: from the first trigger to the last.
    const double from = triggers.front(), to = triggers.back();
    long pollLines = 0, netLines = 0;
    for (auto w = timeAfter(from); w != wire.end() && w->at <= to; ++w) {
        pollLines += isPoll(*w);
        netLines += isNet(*w);
    }
    const double span = std::max(to - from, 1e-9);
    std::printf("  over the clicks (%.1f s): poll lines (%s...) %.2f/s", span, o.poll.c_str(),
                static_cast<double>(pollLines) / span);
    if (!o.net.empty())
        std::printf(", network lines (%s...) %.2f/s (%ld)", o.net.c_str(), static_cast<double>(netLines) / span,
                    netLines);
    std::printf("\n");
    if (!o.net.empty())
        std::printf("  clicks that found a network line written at T1 - P or T1: %d\n", netOnWire);
    if (!o.net.empty())
        std::printf("  network lines between a trigger and its click's line: none %d, one %d, more %d%s\n", netAhead[0],
                    netAhead[1], netAhead[2], netAhead[2] > 0 ? " (FAULT: a click waited for more)" : "");
    std::printf("  latency  p50 %8.2f  p99 %8.2f ms\n", percentile(latency, 50), percentile(latency, 99));
    std::printf("  bound    p50 %8.2f  p99 %8.2f ms\n", percentile(bound, 50), percentile(bound, 99));
    std::printf("  excess   p50 %8.2f  p99 %8.2f  max %8.2f  min %8.2f ms; clicks a tick or more late: %d\n",
                percentile(excess, 50), percentile(excess, 99), percentile(excess, 100), percentile(excess, 0),
                lateByTicks);
    const double p99 = percentile(excess, 99);
    std::printf("  %s: p99 of the per-click excess %.2f ms (%s, target <= %.0f ms); p99 latency - p99 bound %.2f ms\n",
                o.name.c_str(), p99, p99 <= o.target ? "ok" : "MISSED", o.target,
                percentile(latency, 99) - percentile(bound, 99));
    return 0;
}
