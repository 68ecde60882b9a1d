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

    void setCommPort(int number) override;
    int commPort() const override { return number_; }
    bool setSettings(const std::string& text) override;
    void setInputLen(int length) override;
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;
    // Reads [ports] afresh: an entry written meanwhile counts from the next open.
    bool open() override;
    bool reopenVanished() override;
    void close() override;
    void cancelOpen() override { network_.cancelOpen(); }
    std::string openFailure() const override { return failure_.empty() ? active_->openFailure() : failure_; }
    std::string openedDevice() const override { return active_->openedDevice(); }

    bool leadsOverNetwork() const override { return active_ == &network_; }
    NetworkPort& network() { return network_; }

private:
    bool openWith(bool (SerialPortControl::*openIt)());

    QString folder_;
    std::unique_ptr<SerialPortControl> local_;
    NetworkPort network_;
    SerialPortControl* active_ = nullptr;
    int number_ = 0;
    std::string failure_;
};
