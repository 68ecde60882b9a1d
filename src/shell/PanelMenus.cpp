// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelMenus.h"

#include "AboutDialog.h"
#include "AppSettings.h"
#include "LineLogWindow.h"
#include "LinkDriver.h"
#include "NetworkPortConfig.h"
#include "PortDevicesEntry.h"
#include "PortLinks.h"
#include "PresetTransfer.h"
#include "SettingsStore.h"

#include <QFileInfo>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

// Builds a panel window's menu bar and shortcuts, then keeps the entries in step with the program.
// A port pick goes to the link driver, and the check marks move when its portChoiceChanged comes
// back. The polling switch is changed in the settings directly, while window switching, network
// control, the web panel and the frequency list leave as signals. The program answers the network
// and web entries through showNetworkControl and showWebPanel, which also enable them; until then
// they stay disabled.
QAction* Named(QAction* action, const QString& name)
{
    action->setObjectName(name);
    return action;
}

// A menu and its entry in the parent are two objects, so "Port" names the entry and "PortMenu" the
// menu.
QMenu* NamedMenu(QMenu* menu, const QString& name)
{
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

}  // namespace

// The window owns this object, but the driver and store are held by reference and must outlive it.
// The folder comes from the store's path, so settings in /a/b/file give /a/b.
PanelMenus::PanelMenus(QMainWindow* window, LinkDriver& driver, SettingsStore& store, PanelWindowKind self,
                       const QString& portMenuCaption)
    : QObject(window), window_(window), driver_(driver), store_(store), settings_(store.settings()),
      folder_(QFileInfo(QString::fromStdString(store.path())).absolutePath())
{
    // The file dialogs open where the user last chose a file, in either window and run.
    presetDialogs = StandardPresetFileDialogs(FileDialogFolder(PanelConfigFile(folder_)));

    QMenuBar* bar = window->menuBar();
    frontPanelEntry = Named(bar->addAction(QStringLiteral("&Panel operation")), QStringLiteral("FrontPanel"));
    tablesEntry = Named(bar->addAction(QStringLiteral("&Tables")), QStringLiteral("Tables"));
    // The entry of the window itself does nothing.
    (self == PanelWindowKind::FrontPanel ? frontPanelEntry : tablesEntry)->setEnabled(false);
    connect(frontPanelEntry, &QAction::triggered, this, [this] { emit switchRequested(1); });
    connect(tablesEntry, &QAction::triggered, this, [this] { emit switchRequested(2); });

    settingsMenu = NamedMenu(bar->addMenu(QStringLiteral("&Settings")), QStringLiteral("Settings"));
    portMenu = NamedMenu(settingsMenu->addMenu(QLatin1Char('&') + portMenuCaption), QStringLiteral("Port"));
    // Each entry's tip tells where the port leads; a menu hides tips unless told.
    portMenu->setToolTipsVisible(true);
    for (int i = 1; i <= 16; ++i) {
        // The index is the port number itself: COM3 sits in slot 3 under the name COM_3, and slot
        // 0 stays null.
        portEntries[i] = Named(portMenu->addAction(QStringLiteral("COM%1").arg(i)), QStringLiteral("COM_%1").arg(i));
        portEntries[i]->setCheckable(true);
        connect(portEntries[i], &QAction::triggered, this, [this, i] { onPortPicked(i); });
    }
    suspendPollingEntry =
        Named(settingsMenu->addAction(QStringLiteral("&Freq. Read suspend")), QStringLiteral("SuspendPolling"));
    suspendPollingEntry->setCheckable(true);
    connect(suspendPollingEntry, &QAction::triggered, this, &PanelMenus::onPollingToggled);

    settingsMenu->addSeparator();
    portDevicesEntry = Named(settingsMenu->addAction(QStringLiteral("Port &devices…")), QStringLiteral("PortDevices"));
    // The callback reads the tips again after the dialog, since it may have pointed the links
    // elsewhere.
    OfferPortDevices(portDevicesEntry, this, window_, folder_, [this] { showPortTips(); });
    exportPresetsEntry =
        Named(settingsMenu->addAction(QStringLiteral("&Export presets…")), QStringLiteral("ExportPresets"));
    connect(exportPresetsEntry, &QAction::triggered, this,
            [this] { exportPresets(window_, settings_, presetDialogs); });
    importPresetsEntry =
        Named(settingsMenu->addAction(QStringLiteral("&Import presets…")), QStringLiteral("ImportPresets"));
    // Import takes the whole store where export needs only the settings; a false result emits
    // nothing.
    connect(importPresetsEntry, &QAction::triggered, this, [this] {
        if (importPresets(window_, store_, presetDialogs))
            emit presetsImported();
    });
    settingsMenu->addSeparator();
    networkControlEntry = Named(settingsMenu->addAction(QString()), QStringLiteral("NetworkControl"));
    networkControlEntry->setCheckable(true);
    // Called here only for the caption with its port number. It also enables the entry, so the
    // disabling below has to come after it.
    showNetworkControl(false, 4532);
    networkControlEntry->setEnabled(false);
    connect(networkControlEntry, &QAction::triggered, this, &PanelMenus::networkControlToggled);
    webPanelEntry = Named(settingsMenu->addAction(QStringLiteral("&Web panel…")), QStringLiteral("WebPanel"));
    webPanelEntry->setCheckable(true);
    webPanelEntry->setEnabled(false);
    // Its tip says where the panel is served, or why it is not.
    settingsMenu->setToolTipsVisible(true);
    // The entry opens the dialog; only the program's answer moves its check mark.
    connect(webPanelEntry, &QAction::triggered, this, [this](bool checked) {
        // Qt flips a checkable entry before it emits triggered, so an unmarked entry arrives here
        // with checked true and is set back to false. setChecked does not emit triggered, so this
        // does not call itself.
        webPanelEntry->setChecked(!checked);
        emit webPanelRequested();
    });
    settingsMenu->addSeparator();
    frequencyListEntry =
        Named(settingsMenu->addAction(QStringLiteral("Frequency &list…")), QStringLiteral("FrequencyList"));
    frequencyListEntry->setShortcut(Qt::CTRL | Qt::Key_L);
    connect(frequencyListEntry, &QAction::triggered, this, &PanelMenus::frequencyListRequested);
    // Keys only, kept out of the menu: the list window's Edit menu names them.
    for (int side = 0; side < 2; ++side) {
        addToListKeys[side] = Named(new QAction(this), QStringLiteral("AddToList_%1").arg(side));
        addToListKeys[side]->setShortcut(side ? Qt::CTRL | Qt::SHIFT | Qt::Key_D : Qt::CTRL | Qt::Key_D);
        // A shortcut works only while its action belongs to a widget; with no menu to hold it, the
        // window does.
        window_->addAction(addToListKeys[side]);
        connect(addToListKeys[side], &QAction::triggered, this, [this, side] { emit addToListRequested(side); });
    }
    showPortTips();
    // The device a port maps to can change under the program; the tips are read afresh
    // each time the port menu opens.
    connect(portMenu, &QMenu::aboutToShow, this, &PanelMenus::showPortTips);

    helpMenu = NamedMenu(bar->addMenu(QStringLiteral("&Help")), QStringLiteral("Help"));
    versionEntry = Named(helpMenu->addAction(QStringLiteral("&Version")), QStringLiteral("Version"));
    connect(versionEntry, &QAction::triggered, this, [this] { AboutDialog(window_).exec(); });
    lineLogEntry = Named(helpMenu->addAction(QStringLiteral("&Line log")), QStringLiteral("LineLog"));
    connect(lineLogEntry, &QAction::triggered, this, &PanelMenus::openLineLog);

    addKeyboardAccess();

    // Connecting marks nothing by itself: the port entries stay unchecked until the driver next
    // emits portChoiceChanged.
    connect(&driver_, &LinkDriver::portChoiceChanged, this, &PanelMenus::markPort);
}

void PanelMenus::onPortPicked(int index) { driver_.pickPort(index); }

void PanelMenus::showPortTips()
{
    for (const PortLink& link : ReadPortLinks(folder_)) {
        const QString tip = PortLinkTip(link);
        // The link's number is used as the index unchecked, so it must lie in 1..16.
        portEntries[link.number]->setToolTip(tip);
        portEntries[link.number]->setStatusTip(tip);
    }
}

LineLogWindow* PanelMenus::lineLogWindow() const { return lineLogWindow_; }

void PanelMenus::openLineLog()
{
    // One log window per panel window; it goes with its window, the log stays.
    if (!lineLogWindow_) {
        lineLogWindow_ = new LineLogWindow(driver_.services().lineLog, window_);
        lineLogWindow_->saveFolder = FileDialogFolder(PanelConfigFile(folder_));
        // Closing deletes the window, which resets the QPointer to null, so the next request
        // builds a new one instead of raising a dead one.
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
    // The bar is entered at Settings, so settingsMenu must exist before the key is used.
    connect(f10, &QShortcut::activated, this, [bar, this] { bar->setActiveAction(settingsMenu->menuAction()); });
}

// Leaves one mark at most: index 3 checks COM3 and clears the other fifteen, and an index outside
// 1..16, such as 0, clears them all. setChecked emits no triggered, so marking a port does not
// pick it again.
void PanelMenus::markPort(int index)
{
    for (int i = 1; i <= 16; ++i)
        portEntries[i]->setChecked(i == index);
}

void PanelMenus::showNetworkControl(bool on, int port)
{
    // The caption is rebuilt whole, so the port shown is the one last passed in, whether the
    // server is on or off.
    networkControlEntry->setText(QStringLiteral("&Network control (rigctl, port %1)").arg(port));
    networkControlEntry->setChecked(on);
    networkControlEntry->setEnabled(true);
}

void PanelMenus::showWebPanel(bool on, const QString& tip)
{
    webPanelEntry->setChecked(on);
    webPanelEntry->setToolTip(tip);
    webPanelEntry->setStatusTip(tip);
    webPanelEntry->setEnabled(true);
}

void PanelMenus::syncPollingMark() { suspendPollingEntry->setChecked(settings_.polling == PollingSwitch::Suspended); }

// Toggles from the stored setting, not from the mark Qt has just flipped, then sets the mark from
// the result so the two cannot drift apart. The change is in memory only; nothing is saved here.
void PanelMenus::onPollingToggled()
{
    settings_.polling = ToggledPolling(*settings_.polling);
    syncPollingMark();
}
