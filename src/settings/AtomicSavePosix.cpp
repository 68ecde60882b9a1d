// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicSave.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// Follows a chain of symbolic links by hand, then writes a temporary file and renames it over the
// end of that chain.
std::string LinkTarget(const std::string& path)
{
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        char buf[4096];
        const ssize_t n = readlink(target.c_str(), buf, sizeof buf);
        // readlink fails on a path that is no link, which ends the chain; a result that fills the
        // buffer may be cut short, so it is not followed.
        if (n < 0 || n >= static_cast<ssize_t>(sizeof buf))
            return target;
        std::string next(buf, static_cast<std::size_t>(n));
        if (next.front() != '/') {
            const auto slash = target.rfind('/');
            if (slash != std::string::npos)
                next = target.substr(0, slash + 1) + next;
        }
        target = next;
    }
    return target;  // a loop: the rename then fails and says so
}

bool WriteAndReplace(const std::string& tmp, const std::string& target, const std::string& text, std::string&)
{
    struct stat old {};
    const bool hadFile = stat(target.c_str(), &old) == 0;
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        // The user's permissions on the file outlive the rename.
        if (hadFile)
            ok = fchmod(fileno(f), old.st_mode & 07777) == 0;
        // "ok" stands last in these lines so that fclose runs even after a failed step.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && ok;
        ok = (std::fflush(f) == 0) && ok;
        ok = (fsync(fileno(f)) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (ok)
        ok = std::rename(tmp.c_str(), target.c_str()) == 0;
    return ok;
}
