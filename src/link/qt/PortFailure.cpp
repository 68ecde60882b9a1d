/*
 * Works out why a serial port did not open and says so in one line. DescribePortFailure() ties the
 * steps together: LookAtPortDevice() gathers facts about the path, ClassifyPortFailure() weighs
 * them against the reported error, and PortFailureLine() words the result. The device is examined
 * after the failure, so the line reflects its state at that moment.
 */
#include "PortFailure.h"

#include <QFileInfo>

#include <utility>

namespace {

// The permission bits as the system writes them (0640).
unsigned ModeBits(QFileDevice::Permissions permissions)
{
    // Qt's flag values are not the Unix mode bits, hence the table. Read and write for owner and
    // group give 0400 | 0200 | 040 | 020 = 0660.
    const std::pair<QFileDevice::Permission, unsigned> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},  {QFileDevice::WriteGroup, 020},  {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},   {QFileDevice::ExeOther, 01}};
    unsigned mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

QString PermissionAdvice(const PortDeviceFacts& facts)
{
    // Joining the group helps only where the group may read and write.
    if (facts.group == QLatin1String("dialout") && (facts.mode & 060) == 060)
        return QStringLiteral("join the dialout group (sudo adduser $USER dialout) and log in again.");
    const QString device = facts.device.isEmpty() ? facts.path : facts.device;
    return QStringLiteral("%1 belongs to %2:%3, mode %4.")
        .arg(device, facts.owner, facts.group)
        .arg(facts.mode, 4, 8, QLatin1Char('0'));
}

}  // namespace

PortProblem ClassifyPortFailure(QSerialPort::SerialPortError error, bool deviceExists, bool readWriteAllowed)
{
    // The order matters. A missing device also has no access rights, so existence is tested first.
    // Rights come before the error code, so a PermissionError means InUse only when this user may
    // read and write the device.
    if (!deviceExists || error == QSerialPort::DeviceNotFoundError)
        return PortProblem::NotFound;
    if (!readWriteAllowed)
        return PortProblem::PermissionDenied;
    if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError)
        return PortProblem::InUse;
    return PortProblem::Other;
}

PortDeviceFacts LookAtPortDevice(const QString& path)
{
    PortDeviceFacts facts;
    facts.path = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // A link whose device is gone is named by where it points.
        const QString device = info.canonicalFilePath();
        facts.device = device.isEmpty() ? info.symLinkTarget() : device;
    }
    // A link's owner, group and permissions are those of its device.
    facts.exists = info.exists();
    // The remaining facts keep their defaults; readWriteAllowed is then false, which does no harm
    // because classification tests existence first.
    if (!facts.exists)
        return facts;
    facts.readWriteAllowed = info.isReadable() && info.isWritable();
    // An owner or group without a name on this system is shown by its number.
    facts.owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    facts.group = info.group().isEmpty() ? QString::number(info.groupId()) : info.group();
    facts.mode = ModeBits(info.permissions());
    return facts;
}

QString PortDeviceLabel(const PortDeviceFacts& facts)
{
    return facts.device.isEmpty() ? facts.path : QStringLiteral("%1 → %2").arg(facts.path, facts.device);
}

QString PortFailureLine(int n, const PortDeviceFacts& facts, PortProblem problem, const QString& detail)
{
    const QString port = QStringLiteral("COM%1 (%2): ").arg(n).arg(PortDeviceLabel(facts));
    switch (problem) {
    case PortProblem::NotFound:
        return port + QStringLiteral("not found; is the cable plugged in?");
    case PortProblem::PermissionDenied:
        return port + QStringLiteral("permission denied; ") + PermissionAdvice(facts);
    case PortProblem::InUse:
        return port + QStringLiteral("in use by another program.");
    case PortProblem::Other:
        break;
    }
    return port + (detail.isEmpty() ? QStringLiteral("cannot be opened.") : detail);
}

QString DescribePortFailure(int n, const QString& path, QSerialPort::SerialPortError error, const QString& detail)
{
    const PortDeviceFacts facts = LookAtPortDevice(path);
    return PortFailureLine(n, facts, ClassifyPortFailure(error, facts.exists, facts.readWriteAllowed), detail);
}

QString OtherDeviceLine(int n, const QString& device, const QString& now, const QString& awaited)
{
    return QStringLiteral("COM%1: another device holds %2 now (%3); waiting for %4").arg(n).arg(device, now, awaited);
}
