// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT (logout, kill, Ctrl+C) become a Qt signal delivered by the
// event loop, so the program can save its settings before it ends. The handler itself
// only writes a byte to a pipe; a second signal while the first is handled ends the
// process at once.
#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the pipe or a handler could not be set up; the signals then keep
    // their default action.
    bool installed() const { return installed_; }

signals:
    void quitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
