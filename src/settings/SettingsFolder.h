// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the programs keep what outlives a run (r30rmtpad.ini, the COMn links, the lock).
//
// Run from the build tree, or with an r30rmtpad.ini already beside the executable
// (portable use): the program folder. Otherwise the program is installed, and an installed
// program never writes beside its executable: $XDG_CONFIG_HOME/vqr30-panel, by default
// ~/.config/vqr30-panel. The panel and the simulator share the rule, so the simulator's
// COMn link lands where the panel looks for it.
//
// On Windows an unzipped program (no Uninstall.exe beside it, which the installer puts
// there) in a folder the user can write is portable too; an installed one, or one in a
// folder it cannot write, uses %APPDATA%\vqr30-panel.
#include <string>

struct SettingsFolderFacts {
    std::string programFolder;    // folder of the running executable
    bool inBuildTree = false;     // programFolder is the build's own bin folder
    bool settingsBeside = false;  // r30rmtpad.ini exists in programFolder
    std::string xdgConfigHome;    // $XDG_CONFIG_HOME as set (may be empty or relative)
    std::string home;             // $HOME, or the account's home folder when HOME is unset

    bool windows = false;                // the rule of the Windows program
    bool uninstallerBeside = false;      // Uninstall.exe exists in programFolder
    bool programFolderWritable = false;  // a file can be made in programFolder
    std::string appData;                 // the roaming application data folder, or empty
};

inline constexpr const char* kConfigFolderName = "vqr30-panel";

// The settings folder for these facts. Empty when an installed program has no usable
// configuration folder (no absolute XDG_CONFIG_HOME and no home folder; on Windows no
// absolute application data folder).
std::string ChooseSettingsFolder(const SettingsFolderFacts& facts);

// The facts of a program running from programFolder, read from the environment and disk.
SettingsFolderFacts CurrentSettingsFolderFacts(const std::string& programFolder);

// ChooseSettingsFolder of CurrentSettingsFolderFacts. Computed, never made.
std::string SettingsFolderFor(const std::string& programFolder);

// Makes folder (and its parents) when missing. On failure returns false and sets
// problem to a line saying which folder and why.
bool MakeSettingsFolder(const std::string& folder, std::string& problem);
