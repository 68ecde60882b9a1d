// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port a window opens: COMn's entry in [ports] of vqr30-panel.conf when there is one
// (a network serial server), otherwise the device as always (the system's COMn on Windows).
#include "NetworkPort.h"

#include <QString>

#include <memory>

class LocalOrNetworkPort : public SerialPortControl {
public:
    explicit LocalOrNetworkPort(QString settingsFolder, int connectTimeoutMs = NetworkPort::DefaultConnectTimeoutMs);
    ~LocalOrNetworkPort() override;

    bool isOpen() const override { return active_->isOpen(); }
    int bytesWaiting() override { return active_->bytesWaiting(); }
    std::string readAll() override { return active_->readAll(); }
    void write(const std::string& bytes) override { active_->write(bytes); }

    // Reads [ports] afresh: an entry written meanwhile counts from the next open.
    void open(const PortAddress& address, const LineSettings& line) override;
    void reopenVanished(const PortAddress& address, const LineSettings& line) override;
    void close() override;
    bool opening() const override { return active_->opening(); }
    PortAddress address() const override { return address_; }
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;
    std::string openFailure() const override { return failure_.empty() ? active_->openFailure() : failure_; }
    std::string openedDevice() const override { return active_->openedDevice(); }

    bool leadsOverNetwork() const override { return active_ == &network_; }
    NetworkPort& network() { return network_; }

private:
    void openWith(void (SerialPortControl::*openIt)(const PortAddress&, const LineSettings&),
                  const PortAddress& address, const LineSettings& line);

    QString folder_;
    std::unique_ptr<SerialPortControl> local_;
    NetworkPort network_;
    SerialPortControl* active_ = nullptr;
    PortAddress address_;
    std::string failure_;
};
