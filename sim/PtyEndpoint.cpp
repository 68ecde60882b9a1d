// SPDX-License-Identifier: GPL-3.0-or-later
#include "PtyEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Opens a pseudo-terminal pair, links a COM name to its slave and moves bytes through the master
// without blocking. The constructor stores the descriptors only after the steps that can refuse
// have passed, so a failed one leaves both at -1 and the calls that need them report failure.
// makeLink records the path that removeLink later checks against the slave's path. Failures leave
// their text in error_, which a later success does not clear.
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The target of a symlink, or empty when path is not a readable symlink.
std::string readLinkTarget(const std::string& path)
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; one
    // byte of the buffer stays unused.
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

// A pseudo-terminal's slave, as this simulator links: never a real serial device. Once the
// simulator that made such a link is killed, its number is soon another process's.
bool IsPseudoTerminal(const std::string& target, const struct stat& device)
{
    return target.rfind("/dev/pts/", 0) == 0 && S_ISCHR(device.st_mode);
}

}  // namespace

PtyEndpoint::PtyEndpoint()
{
    int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errnoText("posix_openpt");
        return;
    }
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        // The text is built before close, which may change errno.
        error_ = errnoText("grantpt/unlockpt");
        ::close(fd);
        return;
    }
    char name[256];
    if (::ptsname_r(fd, name, sizeof name) != 0) {
        error_ = errnoText("ptsname_r");
        ::close(fd);
        return;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slave < 0) {
        error_ = errnoText("open slave");
        ::close(fd);
        return;
    }
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        // With VMIN 1 and VTIME 0 a blocking read waits for at least one byte and runs no timer.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, B57600);
        ::cfsetospeed(&tio, B57600);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    masterFd_ = fd;
    slaveFd_ = slave;
    slavePath_ = name;
}

PtyEndpoint::~PtyEndpoint()
{
    // The link goes first: once the master is closed, the slave's number can pass to another
    // process while the link still names it.
    removeLink();
    hangUp();
}

bool PtyEndpoint::makeLink(const std::string& folder, int n)
{
    removeLink();
    if (!isOpen()) {
        error_ = "makeLink: the pseudo-terminal is not open";
        return false;
    }
    std::string path = (folder.empty() ? std::string(".") : folder) + "/COM" + std::to_string(n);
    struct stat ls {};
    // lstat looks at the link itself; the stat below follows it and fails when the target is gone,
    // which is how a dangling link is told.
    if (::lstat(path.c_str(), &ls) == 0) {
        if (!S_ISLNK(ls.st_mode)) {
            error_ = path + " exists and is not a symlink; not replaced";
            return false;
        }
        struct stat ts {};
        bool dangling = ::stat(path.c_str(), &ts) != 0;
        std::string target = readLinkTarget(path);
        // A link to an existing /dev/ttyUSB0 is kept. One that dangles, names this slave or names
        // a character device under /dev/pts/ goes on to be replaced.
        if (!dangling && target != slavePath_ && !IsPseudoTerminal(target, ts)) {
            error_ = path + " is a link to " + target + ", which exists; not replaced (remove it first)";
            return false;
        }
        // ENOENT means the link vanished after the lstat, which is as good as having removed it.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error_ = errnoText(("unlink " + path).c_str());
            return false;
        }
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) {
        error_ = errnoText(("symlink " + path).c_str());
        return false;
    }
    linkPath_ = path;
    return true;
}

void PtyEndpoint::removeLink()
{
    if (linkPath_.empty())
        return;
    struct stat ls {};
    // Another simulator may have put its own link at this path since; comparing the target leaves
    // that one in place.
    if (::lstat(linkPath_.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode) && readLinkTarget(linkPath_) == slavePath_)
        ::unlink(linkPath_.c_str());
    linkPath_.clear();
}

void PtyEndpoint::hangUp()
{
    if (slaveFd_ >= 0) {
        ::close(slaveFd_);
        slaveFd_ = -1;
    }
    if (masterFd_ >= 0) {
        ::close(masterFd_);
        masterFd_ = -1;
    }
}

long PtyEndpoint::readSome(std::string& out)
{
    if (masterFd_ < 0)
        return -1;
    char buf[4096];
    long total = 0;
    for (;;) {
        // Reads on until nothing is waiting. An error after some bytes is held back: the count is
        // returned, and a lasting error shows on the next call.
        ssize_t n = ::read(masterFd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return total;
        // n == 0 or EIO (no slave open; cannot happen while slaveFd_ is held) or other
        if (total > 0)
            return total;
        error_ = n == 0 ? std::string("read master: end of file") : errnoText("read master");
        return -1;
    }
}

long PtyEndpoint::writeSome(const char* data, size_t size)
{
    if (masterFd_ < 0)
        return -1;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(masterFd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Some bytes went out before the error, so their count is returned and the caller can drop
        // just those from its queue.
        if (done > 0)
            break;
        error_ = errnoText("write master");
        return -1;
    }
    return static_cast<long>(done);
}

int PtyEndpoint::unreadByClient() const
{
    if (slaveFd_ < 0)
        return -1;
    int n = 0;
    if (::ioctl(slaveFd_, FIONREAD, &n) != 0)
        return -1;
    return n;
}
