#pragma once
// One program per settings folder: a second start would fight the first for the port
// and overwrite its settings. The lock is <settings folder>/vqr30-panel.lock, held while
// the program runs; the lock of a run that crashed is taken over.
#include <QLockFile>
#include <QString>

#include <functional>

inline constexpr const char* kAlreadyRunningMessage =
    "VARIMO VQ-R30 Control Panel is already running with the settings folder %1.";

class InstanceLock {
public:
    explicit InstanceLock(const QString& settingsFolder);

    // Makes the settings folder when missing and takes the lock. False when another
    // program holds it (said through notify and on stderr) or when there is no settings
    // folder at all; a folder that cannot be made or locked is said on stderr, and the
    // run goes on without the lock (its settings then cannot be saved either).
    bool claim();

    // Shows the already-running text; default: a warning box with an OK button.
    std::function<void(const QString& text)> notify;

private:
    QString folder_;
    QLockFile file_;
};
