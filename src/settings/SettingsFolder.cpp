// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFolder.h"

#include "AppSettings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <windows.h>
// After windows.h
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallerName = "Uninstall.exe";

// Folder names are UTF-8 here, as Qt hands them over; Windows would read a plain string
// in its ANSI code page.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// C:\..., C:/... or \\server\share\...
bool IsAbsoluteWindowsPath(const std::string& path)
{
    const auto isSlash = [](char c) { return c == '\\' || c == '/'; };
    // The slash after the colon is required: C:data would depend on the current folder of that
    // drive.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSlash(path[2]))
        return true;
    // Two slashes and then a name. A single leading slash is not enough, as it leaves the drive
    // open.
    return path.size() >= 3 && isSlash(path[0]) && isSlash(path[1]) && !isSlash(path[2]);
}

std::string WindowsSettingsFolder(const SettingsFolderFacts& facts)
{
    // The build tree or a settings file beside the program decides at once, even with an
    // uninstaller there. Otherwise the uninstaller rules the program folder out, however writable
    // it is.
    if (facts.inBuildTree || facts.settingsBeside || (!facts.uninstallerBeside && facts.programFolderWritable))
        return facts.programFolder;
    if (!IsAbsoluteWindowsPath(facts.appData))
        return {};
    std::string base = facts.appData;
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    return base + kConfigFolderName;
}

#ifdef _WIN32

std::string Utf8Of(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length -1 makes the count include the terminating NUL, so 1 means an empty string and 0
    // a failure.
    if (n <= 1)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

std::string RoamingAppData()
{
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path) == S_OK)
        folder = Utf8Of(path);
    // The buffer is to be released whether or not the call succeeded; a null pointer is ignored.
    CoTaskMemFree(path);
    if (folder.empty()) {
        wchar_t value[MAX_PATH + 1];
        const DWORD n = GetEnvironmentVariableW(L"APPDATA", value, MAX_PATH + 1);
        // A value that does not fit returns the size it needs instead of a length, so a larger n
        // means the buffer holds no usable text.
        if (n > 0 && n <= MAX_PATH)
            folder = Utf8Of(value);
    }
    return folder;
}

// Asking the folder's rights says little on Windows (ACLs, a read-only medium): make a file
// that goes away when closed.
bool CanWriteIn(const std::string& folder)
{
    const fs::path probe = PathOf(folder) / ("vqr30-panel-" + std::to_string(GetCurrentProcessId()) + ".probe");
    // CREATE_NEW never opens or overwrites an existing file, and the process id in the name keeps
    // programs running side by side apart.
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

#else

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
    // sysconf gives -1 when the system names no limit, hence the fixed size to fall back on.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account is no error for getpwuid_r: it returns 0 and leaves found null, so both
    // are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so it is copied into the returned string before buffer goes away.
    return found->pw_dir;
#endif
}

#endif

bool SameFolder(const std::string& a, const std::string& b)
{
    // equivalent compares the folders on disk, not their spelling, so a symbolic link to the same
    // folder matches. A folder that is missing sets ec and counts as different.
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(PathOf(a), PathOf(b), ec) && !ec;
}

}  // namespace

std::string ChooseSettingsFolder(const SettingsFolderFacts& facts)
{
    // Works from the facts alone without touching the disk, so the Windows rule can be evaluated
    // on any platform.
    if (facts.windows)
        return WindowsSettingsFolder(facts);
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
    // The error_code overload keeps an unreadable folder from throwing; it just counts as having
    // no settings file.
    f.settingsBeside = !programFolder.empty() && fs::is_regular_file(PathOf(programFolder) / kSettingsFileName, ec);
#ifdef _WIN32
    f.windows = true;
    f.uninstallerBeside = !programFolder.empty() && fs::is_regular_file(PathOf(programFolder) / kUninstallerName, ec);
    // Only asked when it decides: the probe touches the folder.
    f.programFolderWritable = !f.inBuildTree && !f.settingsBeside && !f.uninstallerBeside && !programFolder.empty()
        && CanWriteIn(programFolder);
    f.appData = RoamingAppData();
#else
    f.xdgConfigHome = Env("XDG_CONFIG_HOME");
    f.home = Env("HOME");
    // An empty HOME is treated like an unset one, as Env gives the same text for both.
    if (f.home.empty())
        f.home = AccountHome();
#endif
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
    // Judged by what is on disk, not by the return value of create_directories, which is also
    // false when another process made the folder first.
    if (!ec && fs::is_directory(path, ec))
        return true;
    problem = "cannot make the settings folder " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
}
