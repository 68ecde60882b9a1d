// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLinkWriting.h"
#include "PortLinks.h"

#include "NetworkPortConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads, describes and changes the COMn symbolic links through plain POSIX calls, and lists the
// serial devices they can point at. Reading joins each link with its entry in [ports], which the
// tip shows in place of the link. Changes go the other way: ApplyPortLinks settles the entry first
// and only then lets applyOne touch the link. No state is kept between calls, so what is on disk
// is looked at anew each time.
QString linkPath(const QString& folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("COM%1").arg(number));
}

// Ports count from 1 and devices from 0: COM1 gives /dev/ttyUSB0, COM16 gives /dev/ttyUSB15.
QString defaultDevice(int number) { return QStringLiteral("/dev/ttyUSB%1").arg(number - 1); }

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The link's own text; empty when it cannot be read.
QString readLink(const QByteArray& path)
{
    // readlink() writes no terminating zero, so the result is cut to the n bytes it returns; a
    // text longer than this buffer would come back shortened.
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(path.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    return n < 0 ? QString() : QFile::decodeName(buffer.left(static_cast<int>(n)));
}

// Returns an empty string when the change is done or nothing needs doing, else the line for the
// user. What lstat() finds at the path decides the way: nothing, something that is no link, or a
// link to replace or remove.
QString applyOne(const QString& folder, const PortLinkChange& change)
{
    const QString name = QStringLiteral("COM%1").arg(change.number);
    if (change.number < 1 || change.number > kPortLinkCount)
        return QStringLiteral("%1: no such port").arg(name);
    // A relative text would be resolved from the link's own folder, and a zero character would end
    // the C string given to symlink() early.
    if (!change.target.isEmpty() && (!QDir::isAbsolutePath(change.target) || change.target.contains(QChar(0))))
        return QStringLiteral("%1: \"%2\" is no absolute device path").arg(name, change.target);

    const QByteArray path = QFile::encodeName(linkPath(folder, change.number));
    const QByteArray target = QFile::encodeName(change.target);
    struct stat st {};
    // lstat() looks at the link itself, so one whose device is unplugged still counts as present
    // and can be replaced or removed.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return QStringLiteral("%1: %2").arg(name, errnoText(errno));
        if (change.target.isEmpty())
            return {};
        if (!QDir().mkpath(folder))
            return QStringLiteral("%1: cannot make the folder %2").arg(name, folder);
        // symlink() never replaces: whatever appeared meanwhile stays.
        if (::symlink(target.constData(), path.constData()) != 0)
            return QStringLiteral("%1: %2").arg(name, errnoText(errno));
        return {};
    }
    if (!S_ISLNK(st.st_mode))
        return QStringLiteral("%1 in %2 is not a link; left as it is").arg(name, folder);
    if (change.target.isEmpty()) {
        if (::unlink(path.constData()) != 0)
            return QStringLiteral("%1: %2").arg(name, errnoText(errno));
        return {};
    }
    // Compares the link's text, not the device it leads to: another name for the same device is
    // still written.
    if (readLink(path) == change.target)
        return {};
    // The temporary link lies in the same folder because rename() cannot cross file systems. The
    // process id keeps two running programs apart: COM3 in process 4242 uses .COM3.new-4242.
    const QByteArray temporary =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".%1.new-%2").arg(name).arg(::getpid())));
    ::unlink(temporary.constData());  // a leftover of a run that died here
    if (::symlink(target.constData(), temporary.constData()) != 0)
        return QStringLiteral("%1: %2").arg(name, errnoText(errno));
    // rename() replaces the link itself, never what it points at.
    if (::rename(temporary.constData(), path.constData()) != 0) {
        // Kept before the cleanup, since unlink() may overwrite errno.
        const int error = errno;
        ::unlink(temporary.constData());
        return QStringLiteral("%1: %2").arg(name, errnoText(error));
    }
    return {};
}

}  // namespace

// The entry and the link are read independently, so a port with a network entry still reports the
// state of its link.
PortLink ReadPortLink(const QString& folder, int number)
{
    PortLink link;
    link.number = number;
    link.network = ReadNetworkPort(folder, number).text;
    const QString path = linkPath(folder, number);
    struct stat st {};
    // Any failure of lstat() counts as no link here, and state keeps its initial Default.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        link.target = defaultDevice(number);
        return link;
    }
    if (!S_ISLNK(st.st_mode)) {
        link.state = PortLinkState::NotALink;
        link.target = path;
        return link;
    }
    link.target = readLink(QFile::encodeName(path));
    // The same test the port uses when it opens: a link whose end is gone counts as absent.
    link.state = QFileInfo::exists(path) ? PortLinkState::Linked : PortLinkState::Missing;
    return link;
}

QList<PortLink> ReadPortLinks(const QString& folder)
{
    QList<PortLink> links;
    for (int n = 1; n <= kPortLinkCount; ++n)
        links << ReadPortLink(folder, n);
    return links;
}

QString PortLinkTip(const PortLink& link)
{
    const QString name = QStringLiteral("COM%1").arg(link.number);
    if (!link.network.isEmpty())
        return NetworkPortTip(link.number, link.network);
    switch (link.state) {
    case PortLinkState::Default:
        return QStringLiteral("%1 → %2 (default)").arg(name, link.target);
    case PortLinkState::Linked:
        return QStringLiteral("%1 → %2").arg(name, link.target);
    case PortLinkState::Missing:
        return QStringLiteral("%1: device missing (%2)").arg(name, link.target);
    case PortLinkState::NotALink:
        return QStringLiteral("%1 → %2 (not a link)").arg(name, link.target);
    }
    // Reached only by a value outside the four states.
    return name;
}

QString PortLinkTip(const QString& folder, int number) { return PortLinkTip(ReadPortLink(folder, number)); }

// With description FT232R, manufacturer FTDI and serial A5 the brackets hold "FT232R, FTDI, serial
// A5", then the system location if path is another name. A manufacturer equal to the description
// is listed once.
QString PortDevice::label() const
{
    QStringList about;
    for (const QString& part : {description, manufacturer})
        if (!part.isEmpty() && !about.contains(part))
            about << part;
    if (!serialNumber.isEmpty())
        about << QStringLiteral("serial %1").arg(serialNumber);
    if (path != systemLocation && !systemLocation.isEmpty())
        about << systemLocation;
    return about.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, about.join(QStringLiteral(", ")));
}

QString StableDeviceName(const QString& systemLocation, const QString& byIdFolder)
{
    const QString device = QFileInfo(systemLocation).canonicalFilePath();
    // The canonical path is empty when the device is gone. Going on would match the first dangling
    // entry, whose canonical path is empty too.
    if (device.isEmpty())
        return systemLocation;
    const QDir dir(byIdFolder);
    // QDir::System is needed because the entries lead to device nodes, which are no regular files.
    // Sorting by name makes the choice repeatable when several entries lead to one device.
    for (const QString& entry : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo(dir.filePath(entry)).canonicalFilePath() == device)
            return dir.filePath(entry);
    return systemLocation;
}

QList<PortDevice> PresentPortDevices(const QString& byIdFolder)
{
    QList<PortDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortDevice d;
        d.systemLocation = info.systemLocation();
        d.path = StableDeviceName(d.systemLocation, byIdFolder);
        d.description = info.description();
        d.manufacturer = info.manufacturer();
        d.serialNumber = info.serialNumber();
        devices << d;
    }
    return devices;
}

QStringList ApplyPortLinks(const QString& folder, const QList<PortLinkChange>& changes)
{
    QStringList failures;
    for (const PortLinkChange& change : changes) {
        const bool network = IsNetworkPortText(change.target);
        // Checked before anything is written, so a mistyped address leaves the present entry and
        // link alone.
        if (network && !ParseNetworkPortAddress(change.target.toStdString())) {
            failures << QStringLiteral("COM%1: \"%2\" is no network address").arg(change.number).arg(change.target);
            continue;
        }
        if (change.number >= 1 && change.number <= kPortLinkCount) {
            // For a device or an empty target the text passed is empty, which removes the entry;
            // left in place it would still win over the new link. If this write fails, the link is
            // not touched either.
            if (const QString failure = WriteNetworkPort(folder, change.number, network ? change.target : QString());
                !failure.isEmpty()) {
                failures << failure;
                continue;
            }
        }
        if (network)
            continue;  // the link stays for when the entry goes
        if (const QString failure = applyOne(folder, change); !failure.isEmpty())
            failures << failure;
    }
    return failures;
}
