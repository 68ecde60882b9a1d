// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicSave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Resolves links first, so that the temporary file lies beside the real target, and reads errno
// before std::remove can change it.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why)
{
    const std::string target = LinkTarget(path);
    const std::string tmp = target + ".tmp";
    if (WriteAndReplace(tmp, target, text, why))
        return true;
    if (why.empty())
        why = std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
}
