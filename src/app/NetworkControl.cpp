// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkControl.h"

#include "LineLog.h"

#include <cstdio>
#include <string>
#include <utility>

// Ties the stored configuration to the running server. The constructor reads the file and hands
// the server its backend; startFromConfig() and setEnabled() then share listen(), and both
// announce the result through enabledChanged.
NetworkControl::NetworkControl(const QString& settingsFolder, QObject* parent)
    : QObject(parent), configPath_(RigctlConfigPath(settingsFolder)), config_(RigctlConfig::read(configPath_)),
      server_(backend_)
{
}

bool NetworkControl::listen()
{
    server_.setMaxClients(config_.maxClients);
    if (const auto why = server_.start(config_.address, config_.port)) {
        std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(*why));
        return false;
    }
    return true;
}

void NetworkControl::store()
{
    const QString why = config_.write(configPath_);
    if (!why.isEmpty())
        std::fprintf(stderr, "vqr30-panel: network control: %s\n", qPrintable(why));
}

bool NetworkControl::startFromConfig()
{
    if (!config_.enabled)
        return true;
    const bool ok = listen();
    // A failed start is announced as off but not stored, so the file still says enabled and the
    // next run tries again.
    emit enabledChanged(ok);
    return ok;
}

bool NetworkControl::setEnabled(bool on)
{
    bool ok = true;
    if (on && !server_.isListening())
        ok = listen();
    else if (!on)
        server_.stop();
    config_.enabled = on && ok;
    store();
    // Sent after a failure too, so that a menu switched on returns to off when the port is taken.
    emit enabledChanged(server_.isListening());
    return ok;
}

void NetworkControl::recordRequestsIn(std::shared_ptr<LineLog> log)
{
    backend_.onRequest = [log = std::move(log)](const std::string& line) {
        if (log)
            log->record(LineKind::Network, "network client: " + line);
    };
}
