// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings record that outlives a run, and its file r30rmtpad.ini. The program holds
// one record, made in main and handed to whatever reads or changes it.
// Values are UTF-8 in memory. The file may hold them in the system's 8-bit code page
// (Shift-JIS from a Japanese Windows): it is read in the encoding it is in, and written
// back in it, an unchanged value byte for byte.
#include "SettingsValue.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct PresetSlot {
    // The saved text split at every "|"; a well-formed slot has two fields.
    std::vector<std::string> fields;

    // A missing field reads as empty text.
    std::string title() const;
    std::string frequency() const;
    void set(const std::string& title, const std::string& frequency);
};

// How the file that was read held its text.
struct SettingsFileText {
    unsigned codePage = 0;  // codepage::kUtf8, a code page, or 0: no file read yet
    // By key, the values whose UTF-8 is not their bytes in the file: {UTF-8, bytes}.
    std::map<std::string, std::pair<std::string, std::string>> loaded;
};

// The code pages a file is read in.
struct SettingsCodePages {
    unsigned system;   // a file that is no UTF-8
    unsigned newFile;  // a file of ASCII only, or none
};
// This system's (codepage::SystemCodePage, codepage::NewFileCodePage).
SettingsCodePages CurrentSettingsCodePages();

struct Settings {
    SettingsValue<PortChoice> comPort;                             // ComPort: none
    SettingsValue<PollingSwitch> polling{PollingSwitch::On};       // FrqPoling
    SettingsValue<WindowKind> windowKind{WindowKind::FrontPanel};  // WinMode
    std::array<PresetSlot, 10> mainPresets;                        // MAIN P1..P10 (pm_0..pm_9)
    std::array<PresetSlot, 10> subPresets;                         // SUB P1..P10 (ps_0..ps_9)
    SettingsFileText file;

    // A new record holds the defaults.
    Settings() { setDefaults(); }
    void setDefaults();
    // Global slot number 0..19: 0..9 MAIN, 10..19 SUB. nullptr outside.
    PresetSlot* slot(int index);
};

inline constexpr const char* kSettingsFileName = "r30rmtpad.ini";

// <folder>/r30rmtpad.ini
std::string SettingsPath(const std::string& programFolder);

// Defaults, then the file at path if it exists. Never throws on content.
// A file of valid UTF-8 is read as UTF-8, another in pages.system; a byte that starts
// no character there reads as U+FFFD, and its value keeps its bytes for the save.
void LoadSettings(const std::string& path, Settings& s, const SettingsCodePages& pages);
void LoadSettings(const std::string& path, Settings& s);
// Writes all 23 lines through a temporary file renamed over the old one, in the
// encoding the file was read in (a new one: pages.newFile), each value as loaded
// written as its old bytes. When a changed value has no form in that code page, the
// whole file is written in UTF-8.
// On failure the old file stays, a line goes to stderr and false is returned.
bool SaveSettings(const std::string& path, const Settings& s);
