#pragma once
// The settings record that outlives a run, and its file r30rmtpad.ini.
// Values are kept as the bytes read (the system's 8-bit encoding) so that an
// unchanged value is written back byte for byte.
#include <array>
#include <string>
#include <vector>

struct PresetSlot {
    // The saved text split at every "|"; a well-formed slot has two fields.
    std::vector<std::string> fields;

    // A missing field reads as empty text.
    std::string title() const;
    std::string frequency() const;
    void set(const std::string& title, const std::string& frequency);
};

struct Settings {
    std::string ComPort;            // empty: no port
    std::string FrqPoling = "1";    // "1": poll frequencies
    std::string WinMode = "1";      // "1": front panel window, else tables window
    std::array<PresetSlot, 10> pm;  // MAIN P1..P10
    std::array<PresetSlot, 10> ps;  // SUB P1..P10

    void setDefaults();
    // Global slot number 0..19: 0..9 MAIN, 10..19 SUB. nullptr outside.
    PresetSlot* slot(int index);
};

extern Settings AppSettings;
// Preset slot that the memory setting dialog edits.
extern int MemIndex;

inline constexpr const char* kSettingsFileName = "r30rmtpad.ini";

// <folder>/r30rmtpad.ini
std::string SettingsPath(const std::string& programFolder);

// Defaults, then the file at path if it exists. Never throws on content.
void LoadSettings(const std::string& path, Settings& s = AppSettings);
// Writes all 23 lines through a temporary file renamed over the old one.
// On failure the old file stays, a line goes to stderr and false is returned.
bool SaveSettings(const std::string& path, const Settings& s = AppSettings);
