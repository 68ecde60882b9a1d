// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real serial port: SerialPortControl over QSerialPort.
#include "LineSettings.h"
#include "SerialPortControl.h"
#include "UsbIdentity.h"

#include <QSerialPort>
#include <QString>

#include <optional>
#include <string>
#include <utility>

// Device behind port number n: <programFolder>/COMn (the settings folder) when that path
// exists (a link to the cable or to the simulator's pty), else /dev/ttyUSB<n-1>.
// An empty text when no device can stand for n (n < 1).
QString PortDevicePath(int n, const QString& programFolder);

// QSerialPort's names for the parity and stop bits of a settings text.
QSerialPort::Parity ToQt(LineSettings::Parity parity);
QSerialPort::StopBits ToQt(LineSettings::StopBits stopBits);

class SerialPort : public SerialPortControl {
public:
    // Bytes read from the device and not yet taken by the link, at most; beyond it the
    // device's own queue holds them (a pty's writer then waits).
    static constexpr qint64 kMaxWaiting = 64 * 1024;

    explicit SerialPort(QString programFolder);
    ~SerialPort() override;

    bool isOpen() const override;
    int bytesWaiting() override;
    std::string readAll() override;
    void write(const std::string& bytes) override;

    // Opens at once: onOpened or onFailed comes before it returns.
    void open(const PortAddress& address, const LineSettings& line) override;
    void reopenVanished(const PortAddress& address, const LineSettings& line) override;
    void close() override;
    PortAddress address() const override { return address_; }
    void setDTREnable(bool on) override;
    void setRTSEnable(bool on) override;
    std::string openFailure() const override { return failure_; }
    std::string openedDevice() const override { return opened_; }

    // Where the USB identity of a device is read; default: /sys.
    void setSysfsRoot(std::string root) { sysfsRoot_ = std::move(root); }

    // The device last tried by open().
    QString devicePath() const { return path_; }
    // Text of the last error QSerialPort reported, for tests and diagnostics.
    QString lastError() const { return lastError_; }

private:
    bool openDevice();
    bool reopenSameDevice();
    void tell(bool opened);
    void handleError(QSerialPort::SerialPortError error);
    void setNotice(const std::string& line);
    void closeVanished(unsigned generation);

    QString folder_;
    QString path_;
    QSerialPort port_;
    PortAddress address_;
    LineSettings line_ = kReceiverLine;
    bool dtr_ = false;
    bool rts_ = false;
    // Counts opens, so that a close queued for a vanished device never hits a later open.
    unsigned generation_ = 0;
    bool vanishPending_ = false;
    QString lastError_;
    std::string failure_;
    std::string opened_;
    std::string sysfsRoot_ = kSysfsRoot;
    // The USB adapter last opened by a pick of the port; none for other devices.
    std::optional<UsbIdentity> identity_;
    std::string notice_;
};
