// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vqr30-sim program as a process: started on COM<port> in a folder, its link waited
// for, ended with SIGTERM (SIGKILL if it lingers), or killed outright.
#include "TestProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <memory>

namespace e2e {

class SimProcess {
public:
    SimProcess(QString folder, int port) : folder_(std::move(folder)), port_(port) {}
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts it (after ending a running one) and waits until its COMn link points at its
    // pseudo-terminal. A link that merely leads somewhere is not enough: the one a killed
    // simulator left behind may lead to its old number, by now another process's.
    bool start(const QStringList& options = {}, int deadlineMs = 8000)
    {
        stop();
        process_ = std::make_unique<QProcess>();
        process_->setProgram(QStringLiteral(VQ_SIM_EXE));
        process_->setArguments(QStringList{"--dir", folder_, "--port", QString::number(port_), "--quiet"} + options);
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        DiesWithTheTest(*process_);
        process_->start();
        if (!process_->waitForStarted(5000))
            return false;
        const QString link = folder_ + QStringLiteral("/COM%1").arg(port_);
        return QTest::qWaitFor([&] { return LinkLeadsToItsTerminal(link); }, deadlineMs);
    }

    void stop()
    {
        if (!process_)
            return;
        EndProcess(*process_);
        process_.reset();
    }

    // Ends it at once, as a pulled plug would: it cannot tidy up (its link stays behind).
    void kill()
    {
        if (!process_)
            return;
        process_->kill();
        process_->waitForFinished(3000);
        process_.reset();
    }

    bool running() const { return process_ && process_->state() != QProcess::NotRunning; }

private:
    bool LinkLeadsToItsTerminal(const QString& link) const
    {
        const QFileInfo info(link);
        if (!info.isSymLink() || !info.exists() || process_->state() != QProcess::Running)
            return false;
        const QString target = info.symLinkTarget();
        const QDir held(QStringLiteral("/proc/%1/fd").arg(process_->processId()));
        for (const QFileInfo& fd : held.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target)
                return true;
        return false;
    }

    QString folder_;
    int port_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace e2e
