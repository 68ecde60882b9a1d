#include "LocalOrNetworkPort.h"

#include "NetworkPortConfig.h"

#ifdef Q_OS_WIN
#include "QueuedWin32SerialPort.h"
#else
#include "SerialPort.h"
#endif

#include <utility>

namespace {

std::unique_ptr<SerialPortControl> LocalPort([[maybe_unused]] const QString& settingsFolder)
{
#ifdef Q_OS_WIN
    return std::make_unique<QueuedWin32SerialPort>();  // Windows opens COMn itself, no links
#else
    return std::make_unique<SerialPort>(settingsFolder);
#endif
}

}  // namespace

LocalOrNetworkPort::LocalOrNetworkPort(QString settingsFolder, int connectTimeoutMs)
    : folder_(std::move(settingsFolder)), local_(LocalPort(folder_)), network_(connectTimeoutMs)
{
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
}

LocalOrNetworkPort::~LocalOrNetworkPort()
{
    onVanished = nullptr;
    onNotice = nullptr;
}

void LocalOrNetworkPort::setCommPort(int number)
{
    number_ = number;
    local_->setCommPort(number);
    network_.setCommPort(number);
}

bool LocalOrNetworkPort::setSettings(const std::string& text)
{
    network_.setSettings(text);
    return local_->setSettings(text);
}

void LocalOrNetworkPort::setInputLen(int length)
{
    local_->setInputLen(length);
    network_.setInputLen(length);
}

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

bool LocalOrNetworkPort::open() { return openWith(&SerialPortControl::open); }

bool LocalOrNetworkPort::reopenVanished() { return openWith(&SerialPortControl::reopenVanished); }

bool LocalOrNetworkPort::openWith(bool (SerialPortControl::*openIt)())
{
    failure_.clear();
    const NetworkPortEntry entry = ReadNetworkPort(folder_, number_);
    if (!entry.present()) {
        network_.close();
        active_ = local_.get();
        return (local_.get()->*openIt)();
    }
    local_->close();
    active_ = &network_;
    if (!entry.address) {
        network_.close();
        failure_ = BadNetworkEntryLine(number_, folder_, entry.text).toStdString();
        return false;
    }
    network_.setAddress(*entry.address);
    return (network_.*openIt)();
}

void LocalOrNetworkPort::close()
{
    local_->close();
    network_.close();
}
