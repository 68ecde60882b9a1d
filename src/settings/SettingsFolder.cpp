#include "SettingsFolder.h"

#include "AppSettings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME may be cleared (env -i, some service managers); the account still has a home.
std::string AccountHome()
{
#ifdef _WIN32
    return {};
#else
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
#endif
}

bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string ChooseSettingsFolder(const SettingsFolderFacts& facts)
{
    if (facts.inBuildTree || facts.settingsBeside)
        return facts.programFolder;
    // A relative value is to be ignored (XDG Base Directory): it would follow the working
    // directory.
    fs::path base;
    if (fs::path(facts.xdgConfigHome).is_absolute())
        base = facts.xdgConfigHome;
    else if (fs::path(facts.home).is_absolute())
        base = fs::path(facts.home) / ".config";
    if (base.empty())
        return {};
    return (base / kConfigFolderName).lexically_normal().string();
}

SettingsFolderFacts CurrentSettingsFolderFacts(const std::string& programFolder)
{
    SettingsFolderFacts f;
    f.programFolder = programFolder;
#ifdef VQ_BUILD_BIN_DIR
    f.inBuildTree = SameFolder(programFolder, VQ_BUILD_BIN_DIR);
#endif
    std::error_code ec;
    f.settingsBeside = !programFolder.empty() && fs::is_regular_file(fs::path(programFolder) / kSettingsFileName, ec);
    f.xdgConfigHome = Env("XDG_CONFIG_HOME");
    f.home = Env("HOME");
    if (f.home.empty())
        f.home = AccountHome();
    return f;
}

std::string SettingsFolderFor(const std::string& programFolder)
{
    return ChooseSettingsFolder(CurrentSettingsFolderFacts(programFolder));
}

bool MakeSettingsFolder(const std::string& folder, std::string& problem)
{
    if (folder.empty()) {
        problem = "no settings folder: neither XDG_CONFIG_HOME nor a home folder is known";
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec))
        return true;
    problem = "cannot make the settings folder " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
}
