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

// What is at a port's path: where it leads, and whose the device is.
struct PortDeviceFacts {
    QString path;  // what the port opens: a COMn link or a device
    // Where path leads when it is a link: the device, or the link's own text when its
    // device is gone. Empty when path is no link.
    QString device;
    bool exists = false;            // the device is there
    bool readWriteAllowed = false;  // this user may read and write it
    QString owner;                  // user and group of the device (numbers without names)
    QString group;
    unsigned mode = 0;  // permission bits, as 0600
};

// Looks at path and, through a link, at its device.
PortDeviceFacts LookAtPortDevice(const QString& path);

// "/home/u/.config/vqr30-panel/COM1 → /dev/pts/0", or the path alone when it is no link.
QString PortDeviceLabel(const PortDeviceFacts& facts);

// "COM1 (…/COM1 → /dev/pts/0): permission denied; /dev/pts/0 belongs to root:tty, mode
// 0600." — detail is Qt's own text, used for Other.
QString PortFailureLine(int n, const PortDeviceFacts& facts, PortProblem problem, const QString& detail);

// The line for a failed open of path as port n, looking at the device itself.
QString DescribePortFailure(int n, const QString& path, QSerialPort::SerialPortError error, const QString& detail);

// "COM1: another device holds /dev/ttyUSB0 now (0403:6001 FTDI FT232R USB UART, serial
// B7); waiting for 0403:6001 FTDI FT232R USB UART, serial A5" — after a pull, when the
// name went to another device. now: what holds it, awaited: the device that vanished.
QString OtherDeviceLine(int n, const QString& device, const QString& now, const QString& awaited);
