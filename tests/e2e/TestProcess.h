// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every helper process of the end-to-end tests gets: it dies with the test (left
// running, it would hold the test's output open and CTest would wait out the whole
// timeout), and it is ended with SIGTERM, SIGKILL if it lingers.
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace e2e {

inline void DiesWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

inline void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

}  // namespace e2e
