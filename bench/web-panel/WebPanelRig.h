// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the web panel benchmarks, all real: the tables window with its
// serial port on a pseudo-terminal and the receiver model answering at once (pumped in
// the same event loop), and the web panel's control following that window, serving on
// a free loopback port with no password, as the [web] group of the settings says.
#include "FaultyReceiver.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

class LinkDriver;
class SettingsStore;
class TablesWindow;
class WebPanelControl;

class WebPanelRig {
public:
    WebPanelRig();
    ~WebPanelRig();
    WebPanelRig(const WebPanelRig&) = delete;
    WebPanelRig& operator=(const WebPanelRig&) = delete;

    // Up when the port opened, the first full read of the receiver is done and the panel
    // is served.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    FaultyReceiver& receiver() { return *receiver_; }
    TablesWindow& window() { return *window_; }
    LinkDriver& driver();
    int webPort() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<FaultyReceiver> receiver_;
    std::unique_ptr<WebPanelControl> web_;
    TablesWindow* window_ = nullptr;
    std::string error_;
};
