// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelWindow.h"

#include "AppSettings.h"
#include "LinkMessages.h"
#include "PollingSwitch.h"
#include "PortStatusCaption.h"

#include <QCloseEvent>

#include <utility>

// The functions keep a reference to settings and read it at each call, so a click on the polling
// entry counts from the next query on. The settings must outlive the services returned.
LinkServices WithSettings(Settings& settings, LinkServices given)
{
    // The settings win over any default filled in before.
    given.portChoice = [&settings] { return settings.ComPort; };
    given.setPortChoice = [&settings](const std::string& comPort) { settings.ComPort = comPort; };
    given.frequencyPolling = [&settings] { return PollingSwitchOf(settings.FrqPoling) == PollingSwitch::On; };
    return given;
}

PanelWindow::PanelWindow(Settings& settings, LinkProfile profile, LinkServices services, std::string settingsPath,
                         QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), settings_(settings), settingsPath_(std::move(settingsPath))
{
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // COMn links live beside the settings file, in the settings folder.
    driver_ = new LinkDriver(std::move(profile),
                             LinkServices::forSettingsFile(
                                 settingsPath_, WithMessageBoxes(WithSettings(settings_, std::move(services)), this)),
                             this);
}

void PanelWindow::addMenus(PanelWindowKind self, const QString& portMenuCaption)
{
    menus_ = new PanelMenus(this, *driver_, settings_, self, portMenuCaption, settingsPath_);
    // The title of this moment becomes the fixed caption before the port's words, so it has to be
    // set before this call; a title set later is overwritten at the next change of state.
    portStatus_ = new PortStatusCaption(this, *driver_, windowTitle(), portMenuCaption);
    connect(menus_, &PanelMenus::switchRequested, this, &PanelWindow::switchRequested);
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    closeSteps();
    event->accept();
}

void PanelWindow::closeSteps()
{
    // The driver stops first, so a port choice it stores in the settings up to then still reaches
    // the file.
    driver_->shutdown();
    SaveSettings(settingsPath_, settings_);
}
