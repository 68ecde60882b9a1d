// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal that plays the receiver's end of the MKC-3 cable (plain POSIX, no Qt).
//
// The endpoint owns the master side. The panel opens the slave side by its path, usually
// through the link <folder>/COM<n> that makeLink() creates.
//
// Behaviour chosen (and relied on by vqr30-sim):
// - The slave is put in raw mode (cfmakeraw): no CR/LF translation, no echo by the tty
//   layer, 8 bits. A client may change the settings; they stay as the client left them.
// - The endpoint keeps one slave descriptor open itself (never read) from construction to
//   hangUp(). On Linux a master read gives EIO while no process has the slave open; with
//   the endpoint's own descriptor that never happens, so a poll() loop on the master does
//   not spin while the panel is absent, and the panel can close and reopen the port at
//   will. The price: bytes written while no client is reading wait in the slave's input
//   queue (up to the kernel's few kilobytes; after that writes give EAGAIN) and the next
//   client to open the port reads them first.
// - The master descriptor is non-blocking and close-on-exec.
// - hangUp() closes the master and the endpoint's slave descriptor: a client still
//   holding the slave then sees EOF/EIO (and POLLHUP), and the slave path goes away. The
//   link made by makeLink() is left in place (it then points nowhere, as a by-id link of
//   an unplugged USB cable does); it is removed by removeLink() or the destructor.
#include <string>

class PtyEndpoint {
public:
    // Opens the pseudo-terminal; isOpen() tells whether that worked, error() why not.
    PtyEndpoint();
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    bool isOpen() const { return masterFd_ >= 0; }
    int masterFd() const { return masterFd_; }
    const std::string& slavePath() const { return slavePath_; }

    // Creates the symlink <folder>/COM<n> -> slavePath(). An existing link that points
    // nowhere (stale, left by a killed simulator) or already points to this slave is
    // replaced; anything else (a regular file, a folder, a link to a live device) is left
    // alone and false is returned, error() saying why. At most one link at a time: a
    // second call removes the first link.
    bool makeLink(const std::string& folder, int n);
    const std::string& linkPath() const { return linkPath_; }
    // Removes the link made by makeLink(), only if it is still a symlink to this slave.
    void removeLink();

    // Closes the master (and the endpoint's own slave descriptor). Idempotent.
    void hangUp();

    // Reads what the client wrote: appends to out, returns the number of bytes read,
    // 0 when nothing is waiting, -1 on an error or after hangUp().
    long readSome(std::string& out);
    // Writes as much of bytes as the pty takes now; returns the count written (0 when
    // the pty is full), -1 on an error or after hangUp().
    long writeSome(const char* data, size_t size);

    // Bytes written to the master that no client has read yet (FIONREAD on the
    // endpoint's own slave descriptor); -1 after hangUp().
    int unreadByClient() const;

    const std::string& error() const { return error_; }

private:
    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::string error_;
};
