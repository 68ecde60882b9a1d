// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFolderSystem.h"

#include <string>
#include <system_error>

#include <windows.h>
// After windows.h
#include <knownfolders.h>
#include <shlobj.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallerName = "Uninstall.exe";

std::string Utf8Of(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length includes the terminating NUL, so 1 means an empty text and 0 a failed conversion.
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
    // Freed whether or not the call succeeded; a null pointer is allowed here.
    CoTaskMemFree(path);
    if (folder.empty()) {
        wchar_t value[MAX_PATH + 1];
        const DWORD n = GetEnvironmentVariableW(L"APPDATA", value, MAX_PATH + 1);
        // On success n leaves out the NUL. 0 means unset or empty, and a value too long for the
        // buffer returns the size it needs, which is above MAX_PATH.
        if (n > 0 && n <= MAX_PATH)
            folder = Utf8Of(value);
    }
    return folder;
}

// Asking the folder's rights says little on Windows (ACLs, a read-only medium): make a file
// that goes away when closed.
bool CanWriteIn(const std::string& folder)
{
    // The process id keeps the probes of two programs running at once apart.
    const fs::path probe = PathOf(folder) / ("vqr30-panel-" + std::to_string(GetCurrentProcessId()) + ".probe");
    // CREATE_NEW fails on a name that exists, so the probe cannot overwrite a file; the folder
    // then counts as not writable.
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Closing the only handle is what deletes the probe.
    CloseHandle(h);
    return true;
}

}  // namespace

const char* const kNoSettingsFolder = "no settings folder: the application data folder (APPDATA) is not known";

void ReadSystemSettingsFolderFacts(SettingsFolderFacts& f)
{
    std::error_code ec;
    const std::string& programFolder = f.programFolder;
    // Sends ChooseSettingsFolder down its Windows branch.
    f.windows = true;
    f.uninstallerBeside = !programFolder.empty() && fs::is_regular_file(PathOf(programFolder) / kUninstallerName, ec);
    // Only asked when it decides: the probe touches the folder.
    f.programFolderWritable = !f.inBuildTree && !f.settingsBeside && !f.uninstallerBeside && !programFolder.empty()
        && CanWriteIn(programFolder);
    f.appData = RoamingAppData();
}
