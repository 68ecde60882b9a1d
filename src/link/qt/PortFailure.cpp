#include "PortFailure.h"

#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString UserName(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString GroupName(gid_t gid)
{
    const group* gr = ::getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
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
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    facts.exists = ::stat(name.constData(), &st) == 0;
    if (!facts.exists)
        return facts;
    facts.readWriteAllowed = ::access(name.constData(), R_OK | W_OK) == 0;
    facts.owner = UserName(st.st_uid);
    facts.group = GroupName(st.st_gid);
    facts.mode = st.st_mode & 07777;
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
