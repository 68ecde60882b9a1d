// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window's life: load, menus, link callbacks and close; and what its parts'
// signals ask of the receiver.
#include "TablesWindow.h"

#include "AppSettings.h"
#include "FrequencyBox.h"
#include "MuteButton.h"
#include "OutputSelector.h"
#include "PresetGrid.h"
#include "SidePanel.h"

#include <QLabel>

#include <utility>

// Order matters here: the controls must exist before anything is connected to them, and every
// connection must stand before the load at the end opens the way to replies.
TablesWindow::TablesWindow(SettingsStore& store, LinkServices services, QWidget* parent)
    : PanelWindow(store, LinkProfile::Tables(), std::move(services), parent)
{
    setObjectName(QStringLiteral("TablesWindow"));

    // Fills sidePanels_, muteButton_ and outputSelector_, which are null until then; the loops and
    // connects below use them unchecked.
    buildControls();
    addMenus(PanelWindowKind::Tables, QStringLiteral("COM Port"));
    // Imported presets are in the settings: the buttons show their new titles.
    connect(menus_, &PanelMenus::presetsImported, this, &TablesWindow::showPresetTitles);

    driver_->receiver().observe([this](const ReplyNews& news) { showReply(news); });
    // With polling suspended nothing else would read a new frequency back.
    driver_->receiver().tuningReadsFrequencyBack = [this] { return settings_.polling == PollingSwitch::Suspended; };
    connect(driver_, &LinkDriver::echoSeen, this, &TablesWindow::toggleActivityIndicator);
    // The full read of the receiver's state is done: muting can now restore what it saved.
    connect(driver_, &LinkDriver::fullReadDone, this, [this] { muteButton_->setState(MuteButton::State::Ready); });
    // Both sides hang on the one link, so both frequency boxes turn grey, or fresh again,
    // together.
    connect(driver_, &LinkDriver::receiverSilenceChanged, this, [this](bool stale) {
        for (SidePanel* panel : sidePanels_)
            panel->showStale(stale);
    });
    connect(driver_, &LinkDriver::linkReset, this, &TablesWindow::onLinkReset);

    for (SidePanel* panel : sidePanels_)
        connectSidePanel(panel);
    connect(muteButton_, &QPushButton::clicked, this, &TablesWindow::onMuteClicked);
    connect(outputSelector_, &OutputSelector::outputChosen, this, &TablesWindow::onOutputChosen);

    // Last, so that whatever loading the port sets off finds the observer and the connections in
    // place.
    load();
}

// The panels, the mute button and the output selector are children of the client widget, so Qt
// deletes them; the pointers kept here own nothing.
TablesWindow::~TablesWindow() = default;

QPushButton* TablesWindow::presetButton(Side side, int preset) const
{
    return sidePanel(side)->presetGrid()->button(preset);
}

int TablesWindow::focusClicks(Side side) const { return sidePanel(side)->focusClicks(); }

// Titles and the polling mark are taken from the settings before the port is loaded, so the window
// is already consistent when the link starts.
void TablesWindow::load()
{
    settings_.windowKind = WindowKind::Tables;
    driver_->engine().reset();
    showPresetTitles();
    menus_->syncPollingMark();
    driver_->loadPort();
}

// Each signal carries its side, so one slot serves both panels. The preset grid's signals are
// connected directly, as the panel does not relay them.
void TablesWindow::connectSidePanel(SidePanel* panel)
{
    connect(panel, &SidePanel::selectRequested, this, &TablesWindow::selectSide);
    connect(panel, &SidePanel::editingStarted, this, &TablesWindow::onEditingStarted);
    connect(panel, &SidePanel::editingEnded, this, &TablesWindow::onEditingEnded);
    connect(panel, &SidePanel::frequencyEntered, this, &TablesWindow::onFrequencyEntered);
    connect(panel, &SidePanel::frequencyStepped, this, &TablesWindow::onFrequencyStepped);
    connect(panel, &SidePanel::volumeChanged, this, &TablesWindow::onVolumeChanged);
    connect(panel, &SidePanel::squelchChanged, this, &TablesWindow::onSquelchChanged);
    connect(panel, &SidePanel::modeChosen, this, &TablesWindow::onModeChosen);
    connect(panel, &SidePanel::toneChosen, this, &TablesWindow::onToneChosen);
    connect(panel, &SidePanel::dcsChosen, this, &TablesWindow::onDcsChosen);
    connect(panel, &SidePanel::trainChosen, this, &TablesWindow::onTrainChosen);
    connect(panel, &SidePanel::squelchTypeChosen, this, &TablesWindow::onSquelchTypeChosen);
    connect(panel->presetGrid(), &PresetGrid::recallRequested, this, &TablesWindow::onPresetRecalled);
    connect(panel->presetGrid(), &PresetGrid::editRequested, this, &TablesWindow::editPreset);
    connect(panel->presetGrid(), &PresetGrid::rowDropped, this, &TablesWindow::takeDroppedRow);
}

// The selected side's tab stands taller, and the lower panel shows its controls in its colour.
void TablesWindow::selectSide(Side side)
{
    // Both panels are set on every call, so one lower panel shows whichever was selected before,
    // and selecting the same side twice changes nothing. For Sub, its tab grows to 2295 twips and
    // Main's shrinks to 2175; each also renews its mask, which lets clicks through to the other's
    // lower panel.
    sidePanel(side)->setSelected(true);
    sidePanel(side == Side::Main ? Side::Sub : Side::Main)->setSelected(false);
    QPalette p = lowerBackground_->palette();
    p.setColor(QPalette::Window, SidePanel::colourOf(side));
    lowerBackground_->setPalette(p);
}

void TablesWindow::onEditingStarted(Side side)
{
    editingSide_ = side;
    selectSide(side);
}

// Whichever box it was: the focus has moved on from the frequencies.
void TablesWindow::onEditingEnded(Side) { editingSide_.reset(); }

void TablesWindow::onFrequencyEntered(Side side, const std::string& typedMHz)
{
    driver_->receiver().tuneTyped(side, typedMHz);
    // Takes the focus out of the box, to the same place it has when the window opens, so further
    // keys do not alter the text just entered.
    muteButton_->setFocus(Qt::OtherFocusReason);
}

// Takes whole hertz, not typed text, and leaves the focus alone, so wheel steps can follow one
// another.
void TablesWindow::onFrequencyStepped(Side side, long long hz) { driver_->receiver().tune(side, hz); }

void TablesWindow::onModeChosen(Side side, Mode mode) { driver_->receiver().setMode(side, mode); }
// Positions are rows counted from 0, so 3 is the fourth tone. A cleared selection never gets here,
// and neither does a reply, since the panel blocks the list's signals while showing it.
void TablesWindow::onToneChosen(Side side, int position) { driver_->receiver().setTone(side, position); }
void TablesWindow::onDcsChosen(Side side, int position) { driver_->receiver().setDcs(side, position); }
void TablesWindow::onTrainChosen(Side side, int position) { driver_->receiver().setTrain(side, position); }

// Unlike the lists, this also runs for a reply whose type differs from the button shown, and so
// sends that type back once; a repeat of the same type toggles nothing and ends it there.
void TablesWindow::onSquelchTypeChosen(Side side, SquelchType type) { driver_->receiver().setSquelchType(side, type); }

void TablesWindow::onOutputChosen(Output output) { driver_->receiver().setOutput(output); }

void TablesWindow::onLinkReset()
{
    for (SidePanel* panel : sidePanels_)
        panel->forgetFrequency();
    // Cleared directly, without waiting for a box to report that editing ended.
    editingSide_.reset();
}
