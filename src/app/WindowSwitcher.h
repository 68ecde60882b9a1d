#pragma once
// Opens the front panel window or the tables window and lets each replace itself by the
// other. The program ends when a panel window closes while no switch is under way.
#include "LinkDriver.h"

#include <QObject>

class NetworkControl;
#include <QPointer>

#include <string>

#include <QMainWindow>

class WindowSwitcher : public QObject {
    Q_OBJECT
public:
    // settingsPath and services are handed to every window it opens.
    // network: the program's network control server, handed to every window (none in
    // tests that do not need it).
    explicit WindowSwitcher(std::string settingsPath, LinkServices services = {}, NetworkControl* network = nullptr,
                            QObject* parent = nullptr);

    // 1 for a saved WinMode whose number is 1, else 2 (the tables window).
    static int startMode(const std::string& winMode);

    // Closes the open panel window, waits until no window is open, then opens the front
    // panel window for mode 1 and the tables window for any other mode.
    void SwitchWindow(int mode);

    // The open window's close steps, without closing it: for a quit that cannot wait.
    void closeStepsOfCurrent();

    // Brings the open panel window to the front, out of the taskbar if minimized, and the
    // box it shows, if any, on top of it. Nothing while a switch has no window yet.
    void raiseCurrent();

    // The panel window opened last, while it exists.
    QMainWindow* current() const { return current_; }

signals:
    // The open panel window went away and nothing replaces it: time to end.
    void lastWindowClosed();

private:
    void requestSwitch(const QObject* from, int mode);
    void windowGone(QObject* window);
    // The port the open panel window's link waits for after its device vanished, 0 for none.
    int waitingForOfCurrent() const;

    void attachNetwork(QMainWindow* window, LinkDriver& driver);

    std::string settingsPath_;
    LinkServices services_;
    NetworkControl* network_ = nullptr;
    QPointer<QMainWindow> current_;
    QObject* currentRaw_ = nullptr;  // compared with destroyed(), when QPointer is already null
    bool switching_ = false;
};
