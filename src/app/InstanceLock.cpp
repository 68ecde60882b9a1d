// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceLock.h"

#include "ProgramTexts.h"
#include "RaiseServer.h"
#include "SettingsFolder.h"

#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <string>

namespace {
// Decides whether this start may run, using a lock file in the settings folder. claim() makes the
// folder, tries the lock, and when another program holds it asks that one to come forward, falling
// back to a warning box. Both ways of reaching the user are replaceable members that the
// constructor fills with the defaults defined here.
void ShowAlreadyRunning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok);
    box.exec();
}

// Long enough for a busy first program to answer, short enough not to look stuck.
constexpr int kRaiseWaitMs = 2000;

bool AskToRaise(const QString& folder) { return RaiseServer::askToRaise(folder, kRaiseWaitMs); }
}  // namespace

InstanceLock::InstanceLock(const QString& settingsFolder)
    : notify(ShowAlreadyRunning), askToRaise(AskToRaise), folder_(settingsFolder),
      file_(QDir(settingsFolder).filePath(QStringLiteral("vqr30-panel.lock")))
{
    // Held for the whole run: age alone never makes it stale, only its owner's death.
    file_.setStaleLockTime(0);
}

bool InstanceLock::claim()
{
    std::string problem;
    // The folder comes first because the lock file is created inside it. With no folder name the
    // start ends; a named folder that could not be made lets the run go on unlocked.
    if (!MakeSettingsFolder(folder_.toStdString(), problem)) {
        std::fprintf(stderr, "vqr30-panel: %s\n", problem.c_str());
        return !folder_.isEmpty();
    }
    if (file_.tryLock(0))
        return true;
    // Only this error means another holder. Others, such as missing write permission, fall through
    // to a run without the lock.
    if (file_.error() == QLockFile::LockFailedError) {
        if (askToRaise && askToRaise(folder_)) {
            firstRaised_ = true;
            std::fprintf(
                stderr,
                "vqr30-panel: already running with the settings folder %s; its window was brought to the front\n",
                qPrintable(QDir::toNativeSeparators(folder_)));
            return false;
        }
        const QString text = QString::fromUtf8(kAlreadyRunningMessage).arg(QDir::toNativeSeparators(folder_));
        std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(text));
        notify(text);
        return false;
    }
    std::fprintf(stderr, "vqr30-panel: cannot lock the settings folder %s; a second start is not kept out\n",
                 qPrintable(QDir::toNativeSeparators(folder_)));
    return true;
}
