// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks a window through the X server (XTest) and prints when each press and release
// took effect, for bench/click-latency/run.sh.
//
//   vq-clicker --window ID --at X,Y [--count N] [--gap MIN-MAX] [--hold MS] [--seed S]
//
// The pointer goes to (X, Y) in the window's coordinates once; then N times: a wait of
// MIN..MAX ms (uniform, seeded, so that presses fall on every phase of the program's
// timers), a press of button 1, HOLD ms, its release. Defaults: 200 clicks, 300-700 ms,
// 60 ms, seed 1.
//
// Each time is CLOCK_MONOTONIC in seconds, read right after XSync: the server has then
// handled the fake event and sent the program its ButtonPress or ButtonRelease. Output,
// one line per click:
//   click <i> press <seconds> release <seconds>
// Exit 1 on usage or X errors, or when the point is not over the window.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace {

// libstdc++'s steady clock is CLOCK_MONOTONIC.
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

Clock::time_point later(Clock::time_point t, double ms)
{
    return t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// Press or release, then a round trip so that the server has dealt with it.
Clock::time_point button(Display* d, bool press)
{
    XTestFakeButtonEvent(d, 1, press ? True : False, CurrentTime);
    XSync(d, False);
    return Clock::now();
}

void usage()
{
    fprintf(stderr, "usage: vq-clicker --window ID --at X,Y [--count N] [--gap MIN-MAX] [--hold MS] [--seed S]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long window = 0;
    int x = -1, y = -1, count = 200;
    double gapMin = 300, gapMax = 700, hold = 60;
    unsigned long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (ok && strcmp(argv[i], "--window") == 0)
            window = strtoul(v, nullptr, 0);
        else if (ok && strcmp(argv[i], "--at") == 0)
            ok = sscanf(v, "%d,%d", &x, &y) == 2;
        else if (ok && strcmp(argv[i], "--count") == 0)
            count = atoi(v);
        else if (ok && strcmp(argv[i], "--gap") == 0)
            ok = sscanf(v, "%lf-%lf", &gapMin, &gapMax) == 2 && gapMin >= 0 && gapMax >= gapMin;
        else if (ok && strcmp(argv[i], "--hold") == 0)
            hold = atof(v);
        else if (ok && strcmp(argv[i], "--seed") == 0)
            seed = strtoul(v, nullptr, 0);
        else
            ok = false;
        if (!ok) {
            usage();
            return 1;
        }
        ++i;
    }
    if (window == 0 || x < 0 || y < 0 || count < 1) {
        usage();
        return 1;
    }

    Display* d = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        fprintf(stderr, "vq-clicker: no display or no XTest on %s\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
        return 1;
    }
    Window root = DefaultRootWindow(d), child;
    int rootX, rootY;
    if (!XTranslateCoordinates(d, window, root, x, y, &rootX, &rootY, &child)) {
        fprintf(stderr, "vq-clicker: window 0x%lx is not on the screen\n", window);
        return 1;
    }
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XSync(d, False);
    // Without a window manager the top-level window is the root's child under the pointer.
    Window rootBack, under = None;
    int rx, ry, wx, wy;
    unsigned mask;
    XQueryPointer(d, root, &rootBack, &under, &rx, &ry, &wx, &wy, &mask);
    if (under != window) {
        fprintf(stderr, "vq-clicker: (%d,%d) of window 0x%lx is covered by 0x%lx\n", x, y, window, under);
        return 1;
    }

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> gap(gapMin, gapMax);
    Clock::time_point last = Clock::now();
    for (int i = 1; i <= count; ++i) {
        std::this_thread::sleep_until(later(last, gap(random)));
        const Clock::time_point pressed = button(d, true);
        std::this_thread::sleep_until(later(pressed, hold));
        last = button(d, false);
        printf("click %d press %.6f release %.6f\n", i, seconds(pressed), seconds(last));
        fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
