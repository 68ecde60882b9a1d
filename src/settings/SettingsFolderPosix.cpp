// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFolderSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    // Unset and empty become the same, since a std::string cannot be made from null.
    return value ? value : "";
}

// HOME may be cleared (env -i, some service managers); the account still has a home.
std::string AccountHome()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; the fixed size then serves.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An account without an entry is no error: the call returns 0 and leaves found null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so the text is copied out before that goes.
    return found->pw_dir;
}

}  // namespace

const char* const kNoSettingsFolder = "no settings folder: neither XDG_CONFIG_HOME nor a home folder is known";

void ReadSystemSettingsFolderFacts(SettingsFolderFacts& f)
{
    f.xdgConfigHome = Env("XDG_CONFIG_HOME");
    f.home = Env("HOME");
    if (f.home.empty())
        f.home = AccountHome();
}
