// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStore.h"

#include <utility>

// Ties one settings record to its file; path_ is built from folder_, which must stay declared
// first, as the argument is moved from.
SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)), path_(SettingsPath(folder_)) {}

void SettingsStore::load() { LoadSettings(path_, settings_); }

void SettingsStore::load(const SettingsCodePages& pages) { LoadSettings(path_, settings_, pages); }

bool SettingsStore::save() const { return SaveSettings(path_, settings_); }
