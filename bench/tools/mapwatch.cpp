// SPDX-License-Identifier: GPL-3.0-or-later
// Start-to-first-map timer: watches the X server for top-level maps, then starts a
// program and prints how long it took until its first window was mapped.
//
//   mapwatch [--class TEXT] [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// The watch is in place (and synced) before the fork, and the start time is taken from
// CLOCK_MONOTONIC right before it, so nothing the program does can be missed. A window
// counts when it is a child of the root (a top-level window without a window manager)
// and either carries the child's pid in _NET_WM_PID or its WM_CLASS / title contains
// the given text. Without --class and --title, the pid decides; a window without
// _NET_WM_PID is then taken as well, since no other client starts mapping now.
//
// Prints one line "pid=<pid> map_ms=<milliseconds> window=0x<id>" and exits 0, leaving
// the program running (the caller ends it). Exit 2: the program ended first; 3: timeout
// (the program is left running and its pid printed); 1: usage or X errors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A window that vanished between its map and our look at it raises BadWindow; that is
// not an error worth stopping for.
int ignore_x_error(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

long window_pid(Display* d, Window w)
{
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success
        && data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

int class_matches(Display* d, Window w, const char* text)
{
    XClassHint hint{};
    int found = 0;
    if (XGetClassHint(d, w, &hint)) {
        found = (hint.res_name && strstr(hint.res_name, text)) || (hint.res_class && strstr(hint.res_class, text));
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return found;
}

int title_matches(Display* d, Window w, const char* text)
{
    int found = 0;
    Atom netName = XInternAtom(d, "_NET_WM_NAME", True);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
    if (netName != None && utf8 != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
            && data)
            found = strstr(reinterpret_cast<const char*>(data), text) != nullptr;
        if (data)
            XFree(data);
    }
    if (!found) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            found = strstr(name, text) != nullptr;
            XFree(name);
        }
    }
    return found;
}

void usage()
{
    fprintf(stderr, "usage: mapwatch [--class TEXT] [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* wantClass = nullptr;
    const char* wantTitle = nullptr;
    double timeoutMs = 30000;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            usage();
            return 1;
        }
        if (strcmp(argv[i], "--class") == 0)
            wantClass = argv[++i];
        else if (strcmp(argv[i], "--title") == 0)
            wantTitle = argv[++i];
        else if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = atof(argv[++i]) * 1000.0;
        else {
            usage();
            return 1;
        }
    }
    if (i >= argc) {
        usage();
        return 1;
    }

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "mapwatch: cannot open display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = now_ms();
    pid_t child = fork();
    if (child < 0) {
        perror("mapwatch: fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(d));
        execvp(argv[i], argv + i);
        fprintf(stderr, "mapwatch: cannot start %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }

    pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != MapNotify || ev.xmap.event != root || ev.xmap.override_redirect)
                continue;
            const double at = now_ms();
            Window w = ev.xmap.window;
            int match;
            if (wantClass || wantTitle)
                match = (wantClass && class_matches(d, w, wantClass)) || (wantTitle && title_matches(d, w, wantTitle));
            else {
                long pid = window_pid(d, w);
                match = pid == child || pid < 0;
            }
            if (match) {
                printf("pid=%ld map_ms=%.1f window=0x%lx\n", (long)child, at - start, (unsigned long)w);
                fflush(stdout);
                XCloseDisplay(d);
                return 0;
            }
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "mapwatch: %s ended before mapping a window\n", argv[i]);
            return 2;
        }
        const double left = timeoutMs - (now_ms() - start);
        if (left <= 0) {
            printf("pid=%ld map_ms=timeout\n", (long)child);
            fflush(stdout);
            return 3;
        }
        // Short waits so that an early exit of the program is noticed promptly.
        poll(&pfd, 1, left < 50 ? (int)left + 1 : 50);
    }
}
