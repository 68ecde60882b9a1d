#include "SerialPort.h"

#include "PortFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>

#include <utility>

QString PortDevicePath(int n, const QString& programFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(programFolder);
    return n >= 1 ? QStringLiteral("COM%1").arg(n) : QString();
#else
    if (n < 1)
        return {};
    const QString link = QDir(programFolder).filePath(QStringLiteral("COM%1").arg(n));
    // A link whose device is gone (a cable pulled, its by-id name vanished) still names
    // the port: opening it fails instead of picking up whatever /dev/ttyUSB<n-1> is now.
    if (QFileInfo(link).isSymLink() || QFileInfo::exists(link))
        return link;
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
#endif
}

std::optional<LineSettings> ParseLineSettings(const std::string& text)
{
    const QStringList parts = QString::fromStdString(text).split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return std::nullopt;
    s.baudRate = baud;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);

    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

SerialPort::SerialPort(QString programFolder) : folder_(std::move(programFolder))
{
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError e) { handleError(e); });
}

SerialPort::~SerialPort()
{
    onVanished = nullptr;
    port_.close();
}

bool SerialPort::isOpen() const { return port_.isOpen(); }

int SerialPort::bytesWaiting() { return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0; }

std::string SerialPort::readAll()
{
    if (!port_.isOpen())
        return {};
    const QByteArray data = inputLen_ > 0 ? port_.read(inputLen_) : port_.readAll();
    return data.toStdString();
}

void SerialPort::write(const std::string& bytes)
{
    if (port_.isOpen())
        port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void SerialPort::setCommPort(int number) { number_ = number; }

bool SerialPort::setSettings(const std::string& text)
{
    line_ = ParseLineSettings(text);
    return line_.has_value();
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

bool SerialPort::open()
{
    // Opening an open port reopens it as now configured.
    if (port_.isOpen())
        close();
    const QString path = PortDevicePath(number_, folder_);
    failure_.clear();
    opened_.clear();
    if (!line_ || path.isEmpty())
        return false;
    port_.setPortName(path);
    port_.setBaudRate(line_->baudRate);
    port_.setParity(line_->parity);
    port_.setDataBits(line_->dataBits);
    port_.setStopBits(line_->stopBits);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
    vanishPending_ = false;
    ++generation_;
    if (!port_.open(QIODevice::ReadWrite)) {
        failure_ = DescribePortFailure(number_, path, port_.error(), port_.errorString()).toStdString();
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
    return true;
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
