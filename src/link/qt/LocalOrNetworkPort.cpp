// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalOrNetworkPort.h"

#include "LocalPort.h"
#include "NetworkPortConfig.h"

#include <utility>

// Stands for two ports at once, a local one and a network one. Each open reads COMn's entry in
// [ports], closes the side it does not need and makes the other active, and the header's inline
// calls then go to active_ alone. Both sides report through shared handlers that look up this
// object's own callbacks when they fire, so a listener may set those after construction.
LocalOrNetworkPort::LocalOrNetworkPort(QString settingsFolder, int connectTimeoutMs)
    : folder_(std::move(settingsFolder)), local_(MakeLocalPort(folder_)), network_(connectTimeoutMs)
{
    // The inline calls use active_ without a null check, so it needs a side before the first open.
    active_ = local_.get();
    // Either side tells of its own loss; the port has already closed itself then.
    local_->onVanished = [this] {
        if (onVanished)
            onVanished();
    };
    network_.onVanished = local_->onVanished;
    local_->onNotice = [this](const std::string& line) {
        if (onNotice)
            onNotice(line);
    };
    network_.onNotice = local_->onNotice;
    local_->onOpened = [this] { tellOpened(); };
    network_.onOpened = local_->onOpened;
    local_->onFailed = [this](const std::string& reason) { tellFailed(reason); };
    network_.onFailed = local_->onFailed;
}

// Cleared first because the two sides are destroyed after this body; a side that reports while it
// goes down then finds no listener to call.
LocalOrNetworkPort::~LocalOrNetworkPort()
{
    onOpened = nullptr;
    onFailed = nullptr;
    onVanished = nullptr;
    onNotice = nullptr;
}

// Both sides get the level, as a later open may switch to the other one.
void LocalOrNetworkPort::setDTREnable(bool on)
{
    local_->setDTREnable(on);
    network_.setDTREnable(on);
}

void LocalOrNetworkPort::setRTSEnable(bool on)
{
    local_->setRTSEnable(on);
    network_.setRTSEnable(on);
}

void LocalOrNetworkPort::open(const PortAddress& address, const LineSettings& line)
{
    openWith(&SerialPortControl::open, address, line);
}

void LocalOrNetworkPort::reopenVanished(const PortAddress& address, const LineSettings& line)
{
    openWith(&SerialPortControl::reopenVanished, address, line);
}

void LocalOrNetworkPort::openWith(void (SerialPortControl::*openIt)(const PortAddress&, const LineSettings&),
                                  const PortAddress& address, const LineSettings& line)
{
    address_ = address;
    // openFailure() prefers this text to the active side's, so an old one would hide the reason of
    // the new open.
    failure_.clear();
    const NetworkPortEntry entry = ReadNetworkPort(folder_, address.number);
    if (!entry.present()) {
        network_.close();
        active_ = local_.get();
        (local_.get()->*openIt)(address, line);
        return;
    }
    local_->close();
    active_ = &network_;
    if (!entry.address) {
        network_.close();
        // Neither side was opened, so neither could give this reason.
        failure_ = BadNetworkEntryLine(address.number, folder_, entry.text).toStdString();
        tellFailed(failure_);
        return;
    }
    network_.setServer(*entry.address);
    (network_.*openIt)(address, line);
}

void LocalOrNetworkPort::close()
{
    local_->close();
    network_.close();
}
