// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One program per settings folder: a second start would fight the first for the port
// and overwrite its settings. The lock is <settings folder>/vqr30-panel.lock, held while
// the program runs; the lock of a run that crashed is taken over. A second start asks the
// first to bring its window to the front, and only when it gets no answer says so in a box.
#include <QLockFile>
#include <QString>

#include <functional>

inline constexpr const char* kAlreadyRunningMessage =
    "VARIMO VQ-R30 Control Panel is already running with the settings folder %1.";

class InstanceLock {
public:
    explicit InstanceLock(const QString& settingsFolder);

    // Makes the settings folder when missing and takes the lock. False when another
    // program holds it or when there is no settings folder at all. When another holds it,
    // that one is asked to raise its window (firstRaised() then tells), or, when it does
    // not answer, the already-running text is said through notify and on stderr. A folder
    // that cannot be made or locked is said on stderr, and the run goes on without the
    // lock (its settings then cannot be saved either).
    bool claim();

    // After a false claim(): the running program raised its window at our request.
    bool firstRaised() const { return firstRaised_; }
    // The lock is taken (not so when the run goes on without it).
    bool holds() const { return file_.isLocked(); }

    // Shows the already-running text; default: a warning box with an OK button.
    std::function<void(const QString& text)> notify;
    // Asks the program holding the folder to raise its window; true once it answered.
    // Default: RaiseServer::askToRaise, waiting up to two seconds.
    std::function<bool(const QString& settingsFolder)> askToRaise;

private:
    QString folder_;
    QLockFile file_;
    bool firstRaised_ = false;
};
