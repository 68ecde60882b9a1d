// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of a run and the file that keeps them: main owns the one store and hands it
// to whatever reads, changes or saves the settings.
#include "AppSettings.h"

#include <string>

class SettingsStore {
public:
    // The store of r30rmtpad.ini in folder, holding the defaults until load().
    explicit SettingsStore(std::string folder);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The settings folder: the file, and beside it the COMn links.
    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    // Defaults, then the file if it exists (LoadSettings).
    void load();
    void load(const SettingsCodePages& pages);
    // The record into the file (SaveSettings): false, with a line on stderr, when the old
    // file had to stay.
    bool save() const;

private:
    std::string folder_;
    std::string path_;
    Settings settings_;
};
