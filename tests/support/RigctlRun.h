// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hamlib's rigctl client (model 2, "NET rigctl") run with some commands against a server
// on this machine, while the test's event loop serves it.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

struct RigctlRun {
    bool finished = false;  // it ended by itself within the deadline
    QString out, err;
};

// The rigctl program on the path; empty when libhamlib-utils is not installed.
inline QString RigctlProgram() { return QStandardPaths::findExecutable(QStringLiteral("rigctl")); }

inline RigctlRun RunRigctl(quint16 port, const QStringList& commands, int deadlineMs = 30000)
{
    QProcess p;
    p.start(RigctlProgram(), QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port)} + commands);
    RigctlRun run;
    if (!p.waitForStarted(deadlineMs))
        return run;
    run.finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, deadlineMs);
    if (!run.finished) {
        p.kill();
        p.waitForFinished(3000);
    }
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}
