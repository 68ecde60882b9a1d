// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelMenus.h"

#include "AboutDialog.h"
#include "AppSettings.h"
#include "LineLogWindow.h"
#include "LinkDriver.h"
#include "NetworkPortConfig.h"
#include "PollingSwitch.h"
#include "PortDevices.h"
#include "PortLinks.h"
#include "PresetTransfer.h"

#include <QFileInfo>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

QAction* Named(QAction* action, const QString& name)
{
    action->setObjectName(name);
    return action;
}

QMenu* NamedMenu(QMenu* menu, const QString& name)
{
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

}  // namespace

PanelMenus::PanelMenus(QMainWindow* window, LinkDriver& driver, ::Settings& settings, PanelWindowKind self,
                       const QString& portMenuCaption, const std::string& settingsPath)
    : QObject(window), window_(window), driver_(driver), settings_(settings), settingsPath_(settingsPath),
      folder_(QFileInfo(QString::fromStdString(settingsPath)).absolutePath())
{
    // The file dialogs open where the user last chose a file, in either window and run.
    presetDialogs = StandardPresetFileDialogs(FileDialogFolder(PanelConfigFile(folder_)));

    QMenuBar* bar = window->menuBar();
    FrontPanel = Named(bar->addAction(QStringLiteral("&Panel operation")), QStringLiteral("FrontPanel"));
    Detail = Named(bar->addAction(QStringLiteral("&Tables")), QStringLiteral("Detail"));
    // The entry of the window itself does nothing.
    (self == PanelWindowKind::FrontPanel ? FrontPanel : Detail)->setEnabled(false);
    connect(FrontPanel, &QAction::triggered, this, [this] { emit switchRequested(1); });
    connect(Detail, &QAction::triggered, this, [this] { emit switchRequested(2); });

    Settings = NamedMenu(bar->addMenu(QStringLiteral("&Settings")), QStringLiteral("Settings"));
    Port = NamedMenu(Settings->addMenu(QLatin1Char('&') + portMenuCaption), QStringLiteral("Port"));
    // Each entry's tip tells where the port leads; a menu hides tips unless told.
    Port->setToolTipsVisible(true);
    for (int i = 1; i <= 16; ++i) {
        COM[i] = Named(Port->addAction(QStringLiteral("COM%1").arg(i)), QStringLiteral("COM_%1").arg(i));
        COM[i]->setCheckable(true);
        connect(COM[i], &QAction::triggered, this, [this, i] { COM_Click(i); });
    }
    Poling = Named(Settings->addAction(QStringLiteral("&Freq. Read suspend")), QStringLiteral("Poling"));
    Poling->setCheckable(true);
    connect(Poling, &QAction::triggered, this, &PanelMenus::Poling_Click);

    Settings->addSeparator();
    PortDevices = Named(Settings->addAction(QStringLiteral("Port &devices…")), QStringLiteral("PortDevices"));
    connect(PortDevices, &QAction::triggered, this, &PanelMenus::PortDevices_Click);
#ifdef Q_OS_WIN
    // Windows gives each device its COM number itself (Device Manager): nothing to point.
    PortDevices->setVisible(false);
#endif
    ExportPresets = Named(Settings->addAction(QStringLiteral("&Export presets…")), QStringLiteral("ExportPresets"));
    connect(ExportPresets, &QAction::triggered, this, [this] { exportPresets(window_, settings_, presetDialogs); });
    ImportPresets = Named(Settings->addAction(QStringLiteral("&Import presets…")), QStringLiteral("ImportPresets"));
    connect(ImportPresets, &QAction::triggered, this, [this] {
        if (importPresets(window_, settings_, settingsPath_, presetDialogs))
            emit presetsImported();
    });
    Settings->addSeparator();
    NetworkControl = Named(Settings->addAction(QString()), QStringLiteral("NetworkControl"));
    NetworkControl->setCheckable(true);
    showNetworkControl(false, 4532);
    NetworkControl->setEnabled(false);
    connect(NetworkControl, &QAction::triggered, this, &PanelMenus::networkControlToggled);
    Settings->addSeparator();
    FrequencyList = Named(Settings->addAction(QStringLiteral("Frequency &list…")), QStringLiteral("FrequencyList"));
    FrequencyList->setShortcut(Qt::CTRL | Qt::Key_L);
    connect(FrequencyList, &QAction::triggered, this, &PanelMenus::frequencyListRequested);
    // Keys only, kept out of the menu: the list window's Edit menu names them.
    for (int side = 0; side < 2; ++side) {
        AddToList[side] = Named(new QAction(this), QStringLiteral("AddToList_%1").arg(side));
        AddToList[side]->setShortcut(side ? Qt::CTRL | Qt::SHIFT | Qt::Key_D : Qt::CTRL | Qt::Key_D);
        window_->addAction(AddToList[side]);
        connect(AddToList[side], &QAction::triggered, this, [this, side] { emit addToListRequested(side); });
    }
    showPortTips();
    // The device a port maps to can change under the program; the tips are read afresh
    // each time the port menu opens.
    connect(Port, &QMenu::aboutToShow, this, &PanelMenus::showPortTips);

    Help = NamedMenu(bar->addMenu(QStringLiteral("&Help")), QStringLiteral("Help"));
    Version = Named(Help->addAction(QStringLiteral("&Version")), QStringLiteral("Version"));
    connect(Version, &QAction::triggered, this, [this] { AboutDialog(window_).exec(); });
    LineLog = Named(Help->addAction(QStringLiteral("&Line log")), QStringLiteral("LineLog"));
    connect(LineLog, &QAction::triggered, this, &PanelMenus::LineLog_Click);

    addKeyboardAccess();

    connect(&driver_, &LinkDriver::portChoiceChanged, this, &PanelMenus::markPort);
}

void PanelMenus::COM_Click(int index) { driver_.comClick(index); }

void PanelMenus::showPortTips()
{
    for (const PortLink& link : ReadPortLinks(folder_)) {
        const QString tip = PortLinkTip(link);
        COM[link.number]->setToolTip(tip);
        COM[link.number]->setStatusTip(tip);
    }
}

void PanelMenus::PortDevices_Click()
{
    ::PortDevices dialog(folder_, PresentPortDevices(), window_);
    dialog.exec();
    showPortTips();
}

LineLogWindow* PanelMenus::lineLogWindow() const { return lineLogWindow_; }

void PanelMenus::LineLog_Click()
{
    // One log window per panel window; it goes with its window, the log stays.
    if (!lineLogWindow_) {
        lineLogWindow_ = new LineLogWindow(driver_.services().lineLog, window_);
        lineLogWindow_->saveFolder = FileDialogFolder(PanelConfigFile(folder_));
        lineLogWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    lineLogWindow_->show();
    lineLogWindow_->raise();
    lineLogWindow_->activateWindow();
}

void PanelMenus::addKeyboardAccess()
{
    // Alt and the underlined letter come with the '&' of each caption; F10 opens the
    // menu bar as on other desktops' programs.
    QMenuBar* bar = window_->menuBar();
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window_);
    connect(f10, &QShortcut::activated, this, [bar, this] { bar->setActiveAction(Settings->menuAction()); });
}

void PanelMenus::markPort(int index)
{
    for (int i = 1; i <= 16; ++i)
        COM[i]->setChecked(i == index);
}

void PanelMenus::showNetworkControl(bool on, int port)
{
    NetworkControl->setText(QStringLiteral("&Network control (rigctl, port %1)").arg(port));
    NetworkControl->setChecked(on);
    NetworkControl->setEnabled(true);
}

void PanelMenus::syncPollingMark()
{
    Poling->setChecked(PollingSwitchOf(settings_.FrqPoling) == PollingSwitch::Suspended);
}

void PanelMenus::Poling_Click()
{
    settings_.FrqPoling = ToggledPolling(settings_.FrqPoling);
    syncPollingMark();
}
