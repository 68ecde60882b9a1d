// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second start of the program with the same settings folder asks the running one to
// bring its window to the front, through a local socket beside the settings lock.
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

class RaiseServer : public QObject {
    Q_OBJECT
public:
    // The socket's name for a settings folder: one per folder and per user, short enough
    // for any socket path.
    static QString nameFor(const QString& settingsFolder);

    explicit RaiseServer(const QString& settingsFolder, QObject* parent = nullptr);

    // Starts answering. Call only while holding the settings folder's lock: a socket left
    // by a run that crashed is removed first. False (said on stderr) when it cannot listen.
    bool listen();

    // Runs for each request, before it is answered.
    std::function<void()> onRaise;

    // The second start's side: asks the program that holds the folder to raise its window.
    // True once it answered within waitMs; false when nobody answers.
    static bool askToRaise(const QString& settingsFolder, int waitMs);

private:
    void answer();

    QString name_;
    QLocalServer server_;
};
