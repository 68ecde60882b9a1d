// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each of the two panel windows is to the program: a main window with its link
// driver, its menu bar and its close steps, which asks to be replaced by the other one.
// The window switcher knows the windows by this alone.
#include "LinkDriver.h"
#include "PanelMenus.h"

#include <QMainWindow>

#include <string>

class PortStatusCaption;
class SettingsStore;
struct Settings;

// given, with the port choice and the frequency-polling switch read from and written to
// settings, whatever it held for them.
LinkServices WithSettings(Settings& settings, LinkServices given);

class PanelWindow : public QMainWindow {
    Q_OBJECT
public:
    LinkDriver& driver() { return *driver_; }
    SettingsStore& store() { return store_; }
    Settings& settings() { return settings_; }
    PanelMenus* menus() const { return menus_; }
    // The port's state as the title shows it; null before the menus are added.
    PortStatusCaption* portStatus() const { return portStatus_; }

    // Port closed, timers stopped, settings written: what closing the window does.
    void closeSteps();

signals:
    // The user asked for the other panel window: 1 front panel, 2 tables window.
    void switchRequested(int mode);
    // A preset's title or frequency changed in the settings (an edit, a drop, an import).
    void presetsChanged();

protected:
    // services: pieces given by the caller (tests); the rest are the program's defaults,
    // with message boxes for the link's messages. store: the settings the window reads and
    // changes, and the close steps save; its folder holds the COMn links.
    PanelWindow(SettingsStore& store, LinkProfile profile, LinkServices services, QWidget* parent,
                Qt::WindowFlags flags = {});

    // The menu bar and the port's state in the title.
    void addMenus(PanelWindowKind self, const QString& portMenuCaption);

    void closeEvent(QCloseEvent* event) override;

    SettingsStore& store_;
    Settings& settings_;            // the store's
    LinkDriver* driver_ = nullptr;  // a child of the window
    PanelMenus* menus_ = nullptr;
    PortStatusCaption* portStatus_ = nullptr;
};
