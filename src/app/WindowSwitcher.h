// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens the front panel window or the tables window and lets each replace itself by the
// other. The program ends when a panel window closes while no switch is under way.
#include "LinkDriver.h"
#include "PanelWindow.h"
#include "SettingsValue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class FrequencyListWindow;
class NetworkControl;
class WebPanelControl;
class SettingsStore;

class WindowSwitcher : public QObject {
    Q_OBJECT
public:
    // store and services are handed to every window it opens.
    // network: the program's network control server, handed to every window (none in
    // tests that do not need it).
    WindowSwitcher(SettingsStore& store, LinkServices services = {}, NetworkControl* network = nullptr,
                   QObject* parent = nullptr);
    ~WindowSwitcher() override;

    // The mode that opens the saved window: 1 front panel, 2 tables window.
    static int startMode(WindowKind window);

    // Closes the open panel window (its close steps run before this returns), and once it
    // and every other window are gone, opens the front panel window for mode 1 and the
    // tables window for any other mode. With no window left open, that is before this
    // returns.
    void switchTo(int mode);

    // The open window's close steps, without closing it: for a quit that cannot wait.
    void closeStepsOfCurrent();

    // Brings the open panel window to the front, out of the taskbar if minimized, and the
    // box it shows, if any, on top of it. Nothing while a switch has no window yet.
    void raiseCurrent();

    // The program's frequency list: it follows the open panel window's receiver and opens
    // from its menu. It is no panel window: a switch does not wait for it to close.
    void setFrequencyList(FrequencyListWindow* list);
    // The same, made by make when a panel window first asks for it: a list never opened
    // costs the start nothing.
    void makeFrequencyListOnDemand(std::function<std::unique_ptr<FrequencyListWindow>()> make);

    // The program's web panel: it follows the open window's receiver, and the window's
    // Settings menu opens its dialog.
    void setWebPanel(WebPanelControl* web);

    // The panel window opened last, while it exists.
    PanelWindow* current() const { return current_; }

signals:
    // The open panel window went away and nothing replaces it: time to end.
    void lastWindowClosed();

protected:
    // While a switch waits, a window that hides may be the last one in its way.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Next {
        int mode;
        LinkServices services;
    };

    void requestSwitch(const QObject* from, int mode);
    void windowGone(QObject* window);
    // Opens the next window when no window is left open.
    void openWhenClear();
    void open(const Next& next);
    void attachNetwork(PanelWindow& window);
    void attachList(PanelWindow& window);
    void attachWebPanel(PanelWindow& window);
    // The list, made now if it is made on demand; null when there is none.
    FrequencyListWindow* frequencyList();

    SettingsStore& store_;
    LinkServices services_;
    NetworkControl* network_ = nullptr;
    WebPanelControl* web_ = nullptr;
    QPointer<FrequencyListWindow> list_;
    std::function<std::unique_ptr<FrequencyListWindow>()> makeList_;
    std::unique_ptr<FrequencyListWindow> ownList_;
    QPointer<PanelWindow> current_;
    QObject* currentRaw_ = nullptr;  // compared with destroyed(), when QPointer is already null
    std::optional<Next> next_;       // the window a switch opens once the others are gone
};
