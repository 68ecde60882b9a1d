// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelWindow.h"

#include "AppSettings.h"
#include "LinkMessages.h"
#include "PortStatusCaption.h"
#include "SettingsStore.h"

#include <QCloseEvent>
#include <QFileInfo>

#include <utility>

// Ties a panel window's link driver, menus and title to one settings store. The services are
// filled in layers: the settings' port choice and polling switch replace whatever was given, then
// come the message boxes, then the defaults. The callbacks hold the settings by reference, so
// these must outlive the driver.
LinkServices WithSettings(Settings& settings, LinkServices given)
{
    // The settings win over any default filled in before.
    given.portChoice = [&settings] { return *settings.comPort; };
    given.setPortChoice = [&settings](PortChoice choice) { settings.comPort = choice; };
    given.frequencyPolling = [&settings] { return settings.polling == PollingSwitch::On; };
    return given;
}

PanelWindow::PanelWindow(SettingsStore& store, LinkProfile profile, LinkServices services, QWidget* parent,
                         Qt::WindowFlags flags)
    : QMainWindow(parent, flags), store_(store), settings_(store.settings())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // COMn links live beside the settings file, in the settings folder.
    services.portLinksFolder = QFileInfo(QString::fromStdString(store_.path())).absolutePath();
    driver_ = new LinkDriver(
        std::move(profile),
        LinkServices::defaults(WithMessageBoxes(WithSettings(settings_, std::move(services)), this)), this);
}

void PanelWindow::addMenus(PanelWindowKind self, const QString& portMenuCaption)
{
    menus_ = new PanelMenus(this, *driver_, store_, self, portMenuCaption);
    // Takes the window title as it stands now for its fixed caption, so the title must be set
    // before this call.
    portStatus_ = new PortStatusCaption(this, *driver_, windowTitle(), portMenuCaption);
    connect(menus_, &PanelMenus::switchRequested, this, &PanelWindow::switchRequested);
    connect(menus_, &PanelMenus::presetsImported, this, &PanelWindow::presetsChanged);
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    closeSteps();
    event->accept();
}

void PanelWindow::closeSteps()
{
    // Shutdown comes before the save, so a port choice the driver stores while stopping still
    // reaches the file.
    driver_->shutdown();
    store_.save();
}
