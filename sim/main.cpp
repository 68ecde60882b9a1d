// SPDX-License-Identifier: GPL-3.0-or-later
// vqr30-sim: a simulated VQ-R30 on a pseudo-terminal, reachable as <dir>/COM<n>, or on
// a TCP port (--tcp, TcpLoop.cpp).
// SimOptions.cpp holds the options and --help, PtyLoop.cpp the poll() loop and
// FaultInjection.cpp the noise and the hang-up.
#include "PtyEndpoint.h"
#include "PtyLoop.h"
#include "SettingsFolder.h"
#include "SimOptions.h"
#include "TcpLoop.h"

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace {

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

}  // namespace

int main(int argc, char** argv)
{
    SimOptions opt;
    if (std::optional<int> exitStatus = ParseSimOptions(argc, argv, opt))
        return *exitStatus;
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
    if (opt.tcpPort != 0) {
        if (!InstallSignalHandlers())
            return 1;
        TcpLoop loop(opt);
        if (!loop.listen()) {
            std::fprintf(stderr, "vqr30-sim: %s\n", loop.error().c_str());
            return 1;
        }
        std::printf("vqr30-sim: listening on %s (%s)\n", loop.where().c_str(), opt.rfc2217 ? "rfc2217" : "raw tcp");
        std::fflush(stdout);
        return loop.run();
    }
    unsigned long seed = opt.seed ? *opt.seed : static_cast<unsigned long>(std::random_device{}());

    if (!InstallSignalHandlers())
        return 1;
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

    const int status = PtyLoop(opt, pty, seed).run();
    pty.removeLink();
    pty.hangUp();
    return status;
}
