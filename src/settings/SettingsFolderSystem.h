// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the settings folder rule reads from the system it runs on: SettingsFolderPosix.cpp
// and SettingsFolderWin.cpp.
#include "SettingsFolder.h"

#include <filesystem>
#include <string>

// Why there is no settings folder, when ChooseSettingsFolder gives none.
extern const char* const kNoSettingsFolder;

// Fills in the facts that programFolder, inBuildTree and settingsBeside (already read)
// leave to the system.
void ReadSystemSettingsFolderFacts(SettingsFolderFacts& facts);

// Folder names are UTF-8 here, as Qt hands them over; Windows would read a plain string
// in its ANSI code page.
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
