// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar both panel windows share: "Panel operation" and "Tables", the Settings
// menu with the port submenu COM(1..16) and "Freq. Read suspend" (Poling), then the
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
struct Settings;

enum class PanelWindowKind { FrontPanel, Tables };

class PanelMenus : public QObject {
    Q_OBJECT
public:
    // self: the window the menus belong to; its own switch entry is disabled.
    // settings: the record whose polling switch and presets the entries change.
    // settingsPath: the settings file, whose folder holds the COMn links.
    PanelMenus(QMainWindow* window, LinkDriver& driver, ::Settings& settings, PanelWindowKind self,
               const QString& portMenuCaption, const std::string& settingsPath);

    // "Freq. Read suspend": the check mark shows while the polling switch is suspended.
    void syncPollingMark();
    // "Network control (rigctl, port N)": usable once the program hands it a server.
    void showNetworkControl(bool on, int port);

    QAction* FrontPanel = nullptr;  // "Panel operation"
    QAction* Detail = nullptr;      // "Tables"
    QMenu* Settings = nullptr;
    QMenu* Port = nullptr;
    std::array<QAction*, 17> COM{};  // 1..16
    QAction* Poling = nullptr;
    QAction* PortDevices = nullptr;       // "Port devices…"
    QAction* ExportPresets = nullptr;     // "Export presets…"
    QAction* ImportPresets = nullptr;     // "Import presets…"
    QAction* NetworkControl = nullptr;    // "Network control (rigctl, port 4532)"
    QAction* FrequencyList = nullptr;     // "Frequency list…" (Ctrl+L)
    std::array<QAction*, 2> AddToList{};  // keys only: MAIN's frequency into the list (Ctrl+D), SUB's (Ctrl+Shift+D)
    QMenu* Help = nullptr;
    QAction* Version = nullptr;
    QAction* LineLog = nullptr;  // "Line log"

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
    // The frequency list was asked for; a side's frequency is to go into it (0 MAIN, 1 SUB).
    void frequencyListRequested();
    void addToListRequested(int side);

private:
    void COM_Click(int index);
    void Poling_Click();
    void markPort(int index);
    void showPortTips();
    void PortDevices_Click();
    void LineLog_Click();
    void addKeyboardAccess();

    QMainWindow* window_;
    LinkDriver& driver_;
    ::Settings& settings_;
    std::string settingsPath_;
    QString folder_;
    QPointer<LineLogWindow> lineLogWindow_;
};
