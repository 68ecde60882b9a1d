// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPort.h"

#include "PortFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <utility>

#include <sys/file.h>
#include <sys/stat.h>

QString PortDevicePath(int n, const QString& programFolder)
{
    if (n < 1)
        return {};
    const QString link = QDir(programFolder).filePath(QStringLiteral("COM%1").arg(n));
    // A link whose device is gone (a cable pulled, its by-id name vanished) still names
    // the port: opening it fails instead of picking up whatever /dev/ttyUSB<n-1> is now.
    if (QFileInfo(link).isSymLink() || QFileInfo::exists(link))
        return link;
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
}

namespace {

// A pseudo-terminal that came to be after the link to it was made: the link was made for an
// earlier terminal of that number, one that has vanished and never comes back.
bool LinkPredatesItsTerminal(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat link {};
    struct stat device {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode) || ::stat(path.constData(), &device) != 0
        || !S_ISCHR(device.st_mode) || !QFileInfo(name).canonicalFilePath().startsWith(QLatin1String("/dev/pts/")))
        return false;
    const auto made = [](const struct stat& st) { return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec); };
    return made(link) < made(device);
}

}  // namespace

QSerialPort::Parity ToQt(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::None:
        return QSerialPort::NoParity;
    case LineSettings::Parity::Even:
        return QSerialPort::EvenParity;
    case LineSettings::Parity::Odd:
        return QSerialPort::OddParity;
    case LineSettings::Parity::Mark:
        return QSerialPort::MarkParity;
    case LineSettings::Parity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(LineSettings::StopBits stopBits)
{
    switch (stopBits) {
    case LineSettings::StopBits::One:
        return QSerialPort::OneStop;
    case LineSettings::StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case LineSettings::StopBits::Two:
        return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

SerialPort::SerialPort(QString programFolder) : folder_(std::move(programFolder))
{
    // The link reads only on its ticks, and not at all while a box of its own is up.
    port_.setReadBufferSize(kMaxWaiting);
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError e) { handleError(e); });
}

SerialPort::~SerialPort()
{
    onVanished = nullptr;
    onNotice = nullptr;
    port_.close();
}

bool SerialPort::isOpen() const { return port_.isOpen(); }

int SerialPort::bytesWaiting() { return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0; }

std::string SerialPort::readAll()
{
    if (!port_.isOpen())
        return {};
    return port_.readAll().toStdString();
}

void SerialPort::write(const std::string& bytes)
{
    if (port_.isOpen())
        port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void SerialPort::setDTREnable(bool on)
{
    dtr_ = on;
    if (port_.isOpen())
        port_.setDataTerminalReady(on);
}

void SerialPort::setRTSEnable(bool on)
{
    rts_ = on;
    if (port_.isOpen())
        port_.setRequestToSend(on);
}

void SerialPort::open(const PortAddress& address, const LineSettings& line)
{
    address_ = address;
    line_ = line;
    tell(openDevice());
}

void SerialPort::reopenVanished(const PortAddress& address, const LineSettings& line)
{
    address_ = address;
    line_ = line;
    tell(reopenSameDevice());
}

void SerialPort::tell(bool opened)
{
    if (opened)
        tellOpened();
    else
        tellFailed(failure_);
}

bool SerialPort::openDevice()
{
    // Opening an open port reopens it as now configured.
    if (port_.isOpen())
        close();
    const QString path = PortDevicePath(address_.number, folder_);
    failure_.clear();
    opened_.clear();
    setNotice({});
    if (path.isEmpty())
        return false;
    path_ = path;
    // QSerialPort names its lock file after what it opens: the device, not the link, so
    // that two links to one device (two copies of the program) collide on it.
    const QString device = QFileInfo(path).canonicalFilePath();
    port_.setPortName(device.isEmpty() ? path : device);
    port_.setBaudRate(line_.baudRate);
    port_.setParity(ToQt(line_.parity));
    port_.setDataBits(static_cast<QSerialPort::DataBits>(line_.dataBits));
    port_.setStopBits(ToQt(line_.stopBits));
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
    vanishPending_ = false;
    ++generation_;
    if (!port_.open(QIODevice::ReadWrite)) {
        failure_ = DescribePortFailure(address_.number, path, port_.error(), port_.errorString()).toStdString();
        return false;
    }
    // Programs that lock by flock alone (picocom, minicom) hold the device itself. A
    // device that takes no flock at all is not held by anyone that way.
    if (::flock(static_cast<int>(port_.handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port_.close();
        failure_ = PortFailureLine(address_.number, LookAtPortDevice(path), PortProblem::InUse, {}).toStdString();
        return false;
    }
    // A pseudo-terminal refuses the modem lines (ENOTTY); the line still works, so the
    // refusal is cleared and the open stands.
    port_.setDataTerminalReady(dtr_);
    port_.setRequestToSend(rts_);
    port_.clearError();
    if (!port_.isOpen())
        return false;
    opened_ = PortDeviceLabel(LookAtPortDevice(path)).toStdString();
    identity_ = ReadUsbIdentity(port_.portName().toStdString(), sysfsRoot_);
    return true;
}

bool SerialPort::reopenSameDevice()
{
    const QString name = PortDevicePath(address_.number, folder_);
    // The vanished terminal is gone for good, as behind a dangling link; its number is
    // someone else's now.
    if (LinkPredatesItsTerminal(name)) {
        failure_ = PortFailureLine(address_.number, LookAtPortDevice(name), PortProblem::NotFound, {}).toStdString();
        return false;
    }
    const QString device = QFileInfo(name).canonicalFilePath();
    // Nothing at the name: the open fails as it would. Something there that is not the
    // adapter that vanished is left alone, not even opened: its modem lines may reset it.
    if (identity_ && !device.isEmpty()) {
        const std::optional<UsbIdentity> now = ReadUsbIdentity(device.toStdString(), sysfsRoot_);
        if (!now || !now->sameDevice(*identity_)) {
            const QString holder =
                now ? QString::fromStdString(now->describe()) : QStringLiteral("no USB serial adapter");
            const QString line =
                OtherDeviceLine(address_.number, device, holder, QString::fromStdString(identity_->describe()));
            failure_ = line.toStdString();
            setNotice(failure_);
            return false;
        }
    }
    return openDevice();
}

void SerialPort::setNotice(const std::string& line)
{
    if (line == notice_)
        return;
    notice_ = line;
    if (onNotice)
        onNotice(notice_);
}

void SerialPort::close()
{
    ++generation_;
    vanishPending_ = false;
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

void SerialPort::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    lastError_ = port_.errorString();
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!port_.isOpen() || vanishPending_)
        return;
    // The error comes from inside QSerialPort's notifier; closing there would pull the
    // notifier from under its own call. Close from the event loop instead, once.
    vanishPending_ = true;
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        &port_, [this, generation] { closeVanished(generation); }, Qt::QueuedConnection);
}

void SerialPort::closeVanished(unsigned generation)
{
    if (generation != generation_ || !port_.isOpen())
        return;
    close();
    if (onVanished)
        onVanished();
}
