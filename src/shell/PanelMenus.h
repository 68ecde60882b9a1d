// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar both panel windows share: "Panel operation" and "Tables", the Settings
// menu with the port submenu COM1..COM16 and "Freq. Read suspend", then the
// port devices and the presets in and out, and Help with "Version" and "Line log". Alt
// and the letter marked in a caption opens a menu, F10 the menu bar. Object names are the same in both windows; the
// caption of the port submenu differs and is passed in. The port entries act through the window's link driver and their
// check marks follow its port pick. "Version" opens the about box over the window.
#include "PresetTransfer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <string>

class LineLogWindow;
class LinkDriver;
class QAction;
class QMainWindow;
class QMenu;
class SettingsStore;
struct Settings;

enum class PanelWindowKind { FrontPanel, Tables };

class PanelMenus : public QObject {
    Q_OBJECT
public:
    // self: the window the menus belong to; its own switch entry is disabled.
    // store: the settings whose polling switch and presets the entries change; its folder
    // holds the COMn links.
    PanelMenus(QMainWindow* window, LinkDriver& driver, SettingsStore& store, PanelWindowKind self,
               const QString& portMenuCaption);

    // "Freq. Read suspend": the check mark shows while the polling switch is suspended.
    void syncPollingMark();
    // "Network control (rigctl, port N)": usable once the program hands it a server.
    void showNetworkControl(bool on, int port);
    // "Web panel…": its check mark shows whether the panel is served, its tip where or why
    // not; usable once the program hands it a web panel.
    void showWebPanel(bool on, const QString& tip);

    QAction* frontPanelEntry = nullptr;  // "Panel operation"
    QAction* tablesEntry = nullptr;      // "Tables"
    QMenu* settingsMenu = nullptr;
    QMenu* portMenu = nullptr;
    std::array<QAction*, 17> portEntries{};  // COM1..COM16 at 1..16
    QAction* suspendPollingEntry = nullptr;  // "Freq. Read suspend"
    QAction* portDevicesEntry = nullptr;     // "Port devices…"
    QAction* exportPresetsEntry = nullptr;   // "Export presets…"
    QAction* importPresetsEntry = nullptr;   // "Import presets…"
    QAction* networkControlEntry = nullptr;  // "Network control (rigctl, port 4532)"
    QAction* webPanelEntry = nullptr;        // "Web panel…"
    QAction* frequencyListEntry = nullptr;   // "Frequency list…" (Ctrl+L)
    // Keys only: MAIN's frequency into the list (Ctrl+D), SUB's (Ctrl+Shift+D).
    std::array<QAction*, 2> addToListKeys{};
    QMenu* helpMenu = nullptr;
    QAction* versionEntry = nullptr;
    QAction* lineLogEntry = nullptr;  // "Line log"

    // The line log window while it is open.
    LineLogWindow* lineLogWindow() const;

    // The file choosers and the message of the presets' export and import.
    PresetFileDialogs presetDialogs = StandardPresetFileDialogs();

signals:
    // The other panel window was asked for: 1 front panel, 2 tables window.
    void switchRequested(int mode);
    // Imported presets are in the settings and in the file: preset captions follow.
    void presetsImported();
    // The user turned the network control server on or off.
    void networkControlToggled(bool on);
    // The web panel's dialog was asked for.
    void webPanelRequested();
    // The frequency list was asked for; a side's frequency is to go into it (0 MAIN, 1 SUB).
    void frequencyListRequested();
    void addToListRequested(int side);

private:
    void onPortPicked(int index);
    void onPollingToggled();
    void markPort(int index);
    void showPortTips();
    void openLineLog();
    void addKeyboardAccess();

    QMainWindow* window_;
    LinkDriver& driver_;
    SettingsStore& store_;
    ::Settings& settings_;  // the store's
    QString folder_;
    QPointer<LineLogWindow> lineLogWindow_;
};
