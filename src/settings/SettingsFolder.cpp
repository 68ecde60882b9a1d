// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFolder.h"

#include "AppSettings.h"
#include "SettingsFolderSystem.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// C:\..., C:/... or \\server\share\...
bool IsAbsoluteWindowsPath(const std::string& path)
{
    const auto isSlash = [](char c) { return c == '\\' || c == '/'; };
    // The slash after the colon is required: "C:data" is relative to the drive's current folder.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSlash(path[2]))
        return true;
    // The third character must begin a server name, so "\\\" does not pass.
    return path.size() >= 3 && isSlash(path[0]) && isSlash(path[1]) && !isSlash(path[2]);
}

std::string WindowsSettingsFolder(const SettingsFolderFacts& facts)
{
    // A writable program folder counts only without an uninstaller beside it; the build tree and a
    // settings file already there win regardless.
    if (facts.inBuildTree || facts.settingsBeside || (!facts.uninstallerBeside && facts.programFolderWritable))
        return facts.programFolder;
    if (!IsAbsoluteWindowsPath(facts.appData))
        return {};
    std::string base = facts.appData;
    // Stops at three characters so that a drive root such as "C:\" keeps its slash.
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    // "C:\Data\\" was cut to "C:\Data" and gets one separator back; "C:\" already ends in one.
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    return base + kConfigFolderName;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // Asks the file system instead of comparing text, so a link or another spelling of the folder
    // still matches. A folder that does not exist sets ec and counts as different.
    return !a.empty() && !b.empty() && fs::equivalent(PathOf(a), PathOf(b), ec) && !ec;
}

}  // namespace

std::string ChooseSettingsFolder(const SettingsFolderFacts& facts)
{
    if (facts.windows)
        return WindowsSettingsFolder(facts);
    if (facts.inBuildTree || facts.settingsBeside)
        return facts.programFolder;
    // A relative value is to be ignored (XDG Base Directory): it would follow the working
    // directory.
    fs::path base;
    // An unset variable arrives as an empty string, which is not absolute, and so falls through to
    // the home folder.
    if (fs::path(facts.xdgConfigHome).is_absolute())
        base = facts.xdgConfigHome;
    else if (fs::path(facts.home).is_absolute())
        base = fs::path(facts.home) / ".config";
    if (base.empty())
        return {};
    // Tidies the text only, without touching the disk: "/home/u/../v" becomes "/home/v".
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
    // With ec passed, an unreadable folder counts as holding no settings file instead of throwing.
    f.settingsBeside = !programFolder.empty() && fs::is_regular_file(PathOf(programFolder) / kSettingsFileName, ec);
    // Must come last: the Windows reader uses the facts set above to decide whether to probe the
    // folder.
    ReadSystemSettingsFolderFacts(f);
    return f;
}

std::string SettingsFolderFor(const std::string& programFolder)
{
    return ChooseSettingsFolder(CurrentSettingsFolderFacts(programFolder));
}

bool MakeSettingsFolder(const std::string& folder, std::string& problem)
{
    if (folder.empty()) {
        problem = kNoSettingsFolder;
        return false;
    }
    std::error_code ec;
    const fs::path path = PathOf(folder);
    if (fs::is_directory(path, ec))
        return true;
    fs::create_directories(path, ec);
    // The disk is asked again because create_directories also returns false, without an error, for
    // a folder that already exists.
    if (!ec && fs::is_directory(path, ec))
        return true;
    problem = "cannot make the settings folder " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
}
