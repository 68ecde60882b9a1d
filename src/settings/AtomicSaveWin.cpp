// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicSave.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <io.h>

std::string LinkTarget(const std::string& path)
{
    return path;  // links to settings files are a POSIX habit
}

bool WriteAndReplace(const std::string& tmp, const std::string& target, const std::string& text, std::string& why)
{
    // The folder's access rules apply to the new file.
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && ok;
        ok = (std::fflush(f) == 0) && ok;
        ok = (_commit(_fileno(f)) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
    }
    // The C library's rename refuses an existing target there; this one replaces it.
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(tmp, target, ec);
        ok = !ec;
        if (ec)
            why = ec.message();
    }
    return ok;
}
