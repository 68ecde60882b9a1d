// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Export presets…" and "Import presets…": the twenty presets to and from a CHIRP CSV file.
#include "ChirpCsv.h"
#include "ChirpFileEncoding.h"
#include "ChirpNameDecoding.h"
#include "FileDialogFolder.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;
class SettingsStore;

// The file choosers and the message box, replaceable so tests run without them.
struct PresetFileDialogs {
    // A path, or empty when the user cancelled.
    std::function<QString(QWidget* parent)> saveFileName;
    std::function<QString(QWidget* parent)> openFileName;
    std::function<void(QWidget* parent, const QString& title, const QString& text, bool problem)> message;
    // The rows to take: picks holds the default picks and gets the user's, encoding holds
    // the file's as the settings file's rule finds it and gets the user's. False: cancelled.
    std::function<bool(QWidget* parent, const QString& path, const ChirpFile& file, ChirpFileEncoding& encoding,
                       ChirpPicks& picks)>
        pickRows;
    // How the titles that are no UTF-8 are written out.
    ChirpNameDecoding names = ChirpNameDecoding::system();
};

// QFileDialog, a message box and PresetImportDialog. The file dialogs open in folder and
// remember the folder chosen there.
PresetFileDialogs StandardPresetFileDialogs(FileDialogFolder folder = FileDialogFolder());

// Writes the presets of settings to a file the user names. True when a file was written.
bool exportPresets(QWidget* parent, const Settings& settings,
                   const PresetFileDialogs& dialogs = StandardPresetFileDialogs());

// Reads a file the user chooses, lets the user pick its rows for the presets, puts them into
// the store's settings and saves them. True when presets changed: the
// caller recaptions the preset buttons. Cancel, or a file refused as a whole, changes
// nothing.
bool importPresets(QWidget* parent, SettingsStore& store,
                   const PresetFileDialogs& dialogs = StandardPresetFileDialogs());
