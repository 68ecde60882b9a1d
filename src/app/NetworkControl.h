// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network control server at the program's level: it outlives window switches and
// reaches the receiver through whichever panel window is open. Its settings live in the
// [rigctl] group of vqr30-panel.conf beside the settings file.
#include "RigLinkBackend.h"
#include "RigctlConfig.h"
#include "RigctlServer.h"

#include <QObject>
#include <QString>

#include <memory>

class LineLog;

class NetworkControl : public QObject {
    Q_OBJECT
public:
    explicit NetworkControl(const QString& settingsFolder, QObject* parent = nullptr);

    RigLinkBackend& backend() { return backend_; }
    RigctlServer& server() { return server_; }
    const RigctlConfig& config() const { return config_; }
    bool isEnabled() const { return server_.isListening(); }

    // Starts the server when the file says it is enabled. False (and a line on stderr)
    // when it could not listen.
    bool startFromConfig();
    // Each request of a network client goes into the line log as the line it puts to the
    // receiver.
    void recordRequestsIn(std::shared_ptr<LineLog> log);

    // The menu's switch: starts or stops the server and stores the choice. A server that
    // cannot listen (port in use) stays off, stores off, and says why on stderr.
    bool setEnabled(bool on);

signals:
    void enabledChanged(bool on);

private:
    bool listen();
    void store();

    QString configPath_;
    RigctlConfig config_;
    RigLinkBackend backend_;
    RigctlServer server_;
};
