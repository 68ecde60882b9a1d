// SPDX-License-Identifier: GPL-3.0-or-later
// VARIMO VQ-R30 Control Panel: loads the settings from the settings folder and opens the
// panel window they name.
#include "CommandLine.h"
#include "FrequencyListWindow.h"
#include "InstanceLock.h"
#include "LineLog.h"
#include "ModalWindows.h"
#include "NetworkControl.h"
#include "QuitSignals.h"
#include "RaiseServer.h"
#include "SessionEnd.h"
#include "SettingsFolderQt.h"
#include "SettingsStore.h"
#include "SvgPixmap.h"
#include "UiFonts.h"
#include "WebPanelControl.h"
#include "WindowSwitcher.h"

#include <QApplication>
#include <QIcon>
#include <QPixmapCache>

#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLineRequest request = ParseCommandLine(argc, argv);
    if (request.action != CommandLineRequest::Run)
        return AnswerCommandLine(request, argc, argv);

    QApplication app(argc, argv);
    // A switch closes the only window before it opens the next one.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VQ_APP_ID));
    QApplication::setWindowIcon(QIcon(SvgPixmap(QStringLiteral(":/assets/icon.svg"), QSize(64, 64))));
    InstallFontSubstitutes();
    // Each window switch caches the style's pictures afresh; a small cache keeps a long
    // session's memory flat instead of filling Qt's default 10 MB.
    QPixmapCache::setCacheLimit(1024);

    const QString folder = SettingsFolder();
    InstanceLock lock(folder);
    if (!lock.claim())
        return lock.firstRaised() ? 0 : 1;
    // The one settings store of the run: the windows, their links and the network control
    // read and change it through the switcher.
    SettingsStore store(folder.toStdString());
    store.load();

    // One line log for the whole run: both windows' links and the network clients write it.
    LinkServices services;
    services.lineLog = std::make_shared<LineLog>();
    // Off unless the user turned it on; it lives across window switches.
    NetworkControl network(folder);
    network.recordRequestsIn(services.lineLog);
    network.startFromConfig();
    // The web panel: off unless the user turned it on; it lives across window switches too.
    WebPanelControl web(folder, store);
    web.startFromConfig();
    WindowSwitcher switcher(store, services, &network);
    switcher.setWebPanel(&web);
    // frequencies.csv, beside whichever panel window is open, from its first Ctrl+L on.
    switcher.makeFrequencyListOnDemand([folder] { return std::make_unique<FrequencyListWindow>(folder); });
    // A second start with this settings folder asks for the window instead of a box.
    RaiseServer raiseServer(folder);
    raiseServer.onRaise = [&switcher] {
        std::fputs("vqr30-panel: a second start asked for this window; brought it to the front\n", stderr);
        switcher.raiseCurrent();
    };
    if (lock.holds())
        raiseServer.listen();
    QObject::connect(&switcher, &WindowSwitcher::lastWindowClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Logout, kill or Ctrl+C: open boxes close, the open window's close steps save what the
    // user set.
    QuitSignals quitSignals;
    bool quitting = false;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [&switcher, &network, &web, &quitting] {
        quitting = true;
        network.server().stop();
        web.stop();
        CloseModalWindows();
        switcher.closeStepsOfCurrent();
        QCoreApplication::exit(0);
    });
    // Log-off or shutdown of Windows: saved when asked, as the process may end without a close.
    SaveSettingsWhenSessionEnds(&switcher, store);
    switcher.switchTo(WindowSwitcher::startMode(*store.settings().windowKind));
    // The signal came while the first window was still opening (behind its port's message,
    // say): no event loop has run yet to end, and that window's close steps are still due.
    if (quitting) {
        switcher.closeStepsOfCurrent();
        return 0;
    }
    return QApplication::exec();
}
