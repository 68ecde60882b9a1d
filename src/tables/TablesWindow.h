// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables window: both receive sides side by side, each a side panel with its frequency
// box, volume and squelch bars, and a lower panel with mode, tone squelch and preset
// controls; under them the activity indicator, the mute button and the output selector.
// The window wires what its parts signal to the receiver, and shows each reply on them.
#include "PanelWindow.h"
#include "ReceiverState.h"

#include <array>
#include <optional>
#include <string>

class MuteButton;
class OutputSelector;
class QLabel;
class QPushButton;
class RefusalNote;
class SidePanel;

class TablesWindow : public PanelWindow {
    Q_OBJECT
public:
    // As FrontPanelWindow's.
    TablesWindow(SettingsStore& store, LinkServices services, QWidget* parent = nullptr);
    ~TablesWindow() override;

    SidePanel* sidePanel(Side side) const { return sidePanels_.at(static_cast<std::size_t>(SideIndex(side))); }
    MuteButton* muteButton() const { return muteButton_; }
    OutputSelector* outputSelector() const { return outputSelector_; }
    // preset: 0 for P1 to 9 for P10.
    QPushButton* presetButton(Side side, int preset) const;

    // The side whose frequency box is being edited, if any.
    std::optional<Side> editingSide() const { return editingSide_; }
    // What muting took from the side's volume, to give back.
    int volumeBeforeMute(Side side) const { return volumesBeforeMute_.at(static_cast<std::size_t>(SideIndex(side))); }
    // Clicks since the focus came into the side's frequency box (0 to 2).
    int focusClicks(Side side) const;

private:
    // Layout (TablesWindowLayout.cpp)
    void buildControls();

    // Lifecycle and wiring (TablesWindow.cpp)
    void load();
    void connectSidePanel(SidePanel* panel);
    void selectSide(Side side);
    void onEditingStarted(Side side);
    void onEditingEnded(Side side);
    void onFrequencyEntered(Side side, const std::string& typedMHz);
    void onFrequencyStepped(Side side, long long hz);
    void onModeChosen(Side side, Mode mode);
    void onToneChosen(Side side, int position);
    void onDcsChosen(Side side, int position);
    void onTrainChosen(Side side, int position);
    void onSquelchTypeChosen(Side side, SquelchType type);
    void onOutputChosen(Output output);
    void onLinkReset();

    // Receiver state display (ReplyDisplay.cpp)
    void showReply(const ReplyNews& news);
    void markRefusal();
    void toggleActivityIndicator();

    // Volume, squelch and mute (VolumeSquelchMute.cpp)
    void onVolumeChanged(Side side, int volume);
    void onSquelchChanged(Side side, int squelch);
    void onMuteClicked();

    // Presets (Presets.cpp)
    void showPresetTitles();
    void onPresetRecalled(Side side, int preset);
    void editPreset(Side side, int preset);
    void takeDroppedRow(Side side, int preset, const std::string& name, const std::string& frequency);

    std::optional<Side> editingSide_;
    std::array<int, 2> volumesBeforeMute_{};
    RefusalNote* refusalNote_ = nullptr;  // a refusal no frequency box shows, made at the first

    QLabel* lowerBackground_ = nullptr;  // behind the lower panels, in the selected side's colour
    std::array<SidePanel*, 2> sidePanels_{};
    QLabel* activityIndicator_ = nullptr;
    MuteButton* muteButton_ = nullptr;
    OutputSelector* outputSelector_ = nullptr;
};
