#pragma once
// Why a port could not be opened, said in one English line for the user: below the
// "port unusable" box's own text, and on stderr.
#include <QSerialPort>
#include <QString>

enum class PortProblem { NotFound, PermissionDenied, InUse, Other };

// From what QSerialPort reported and what the device is now. QSerialPort reports a
// device held by another program (its lock, or the exclusive mode of the tty) as a
// permission error too, so access rights tell the two apart.
PortProblem ClassifyPortFailure(QSerialPort::SerialPortError error, bool deviceExists, bool readWriteAllowed);

// "COM3 (/dev/ttyUSB2): permission denied; ..." — detail is Qt's own text, used for Other.
QString PortFailureLine(int n, const QString& device, PortProblem problem, const QString& detail);

// The line for a failed open of device as port n, looking at the device itself.
QString DescribePortFailure(int n, const QString& device, QSerialPort::SerialPortError error, const QString& detail);
