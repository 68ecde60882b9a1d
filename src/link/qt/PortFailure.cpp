#include "PortFailure.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

PortProblem ClassifyPortFailure(QSerialPort::SerialPortError error, bool deviceExists, bool readWriteAllowed)
{
    if (!deviceExists || error == QSerialPort::DeviceNotFoundError)
        return PortProblem::NotFound;
    if (!readWriteAllowed)
        return PortProblem::PermissionDenied;
    if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError)
        return PortProblem::InUse;
    return PortProblem::Other;
}

QString PortFailureLine(int n, const QString& device, PortProblem problem, const QString& detail)
{
    const QString port = QStringLiteral("COM%1 (%2): ").arg(n).arg(device);
    switch (problem) {
    case PortProblem::NotFound:
        return port + QStringLiteral("not found; is the cable plugged in?");
    case PortProblem::PermissionDenied:
        return port
            + QStringLiteral("permission denied; join the dialout group "
                             "(sudo adduser $USER dialout) and log in again.");
    case PortProblem::InUse:
        return port + QStringLiteral("in use by another program.");
    case PortProblem::Other:
        break;
    }
    return port + (detail.isEmpty() ? QStringLiteral("cannot be opened.") : detail);
}

QString DescribePortFailure(int n, const QString& device, QSerialPort::SerialPortError error, const QString& detail)
{
    // exists() follows a COMn link to its device.
    const bool exists = QFileInfo::exists(device);
    const bool allowed = exists && ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
    return PortFailureLine(n, device, ClassifyPortFailure(error, exists, allowed), detail);
}
