// SPDX-License-Identifier: GPL-3.0-or-later
// Volume and squelch of each side, and the mute button for both sides.
#include "MuteButton.h"
#include "SidePanel.h"
#include "TablesWindow.h"

void TablesWindow::onVolumeChanged(Side side, int volume)
{
    driver_->receiver().setVolume(side, volume);
    // A volume the user sets while muted ends the muted state: nothing is restored later.
    if (muteButton_->state() == MuteButton::State::Muted)
        muteButton_->setState(MuteButton::State::Ready);
}

void TablesWindow::onSquelchChanged(Side side, int squelch) { driver_->receiver().setSquelch(side, squelch); }

// The bars move as the user's would, so the receiver hears of each change. Muting sets its
// state after the moves and resuming before them, so the moves do not end the muted state.
void TablesWindow::onMuteClicked()
{
    switch (muteButton_->state()) {
    case MuteButton::State::Waiting:
        return;
    case MuteButton::State::Ready:
        for (Side side : kSides)
            volumesBeforeMute_[SideIndex(side)] = sidePanel(side)->volume();
        for (Side side : kSides)
            sidePanel(side)->setVolume(0);
        muteButton_->setState(MuteButton::State::Muted);
        return;
    case MuteButton::State::Muted:
        muteButton_->setState(MuteButton::State::Ready);
        for (Side side : kSides)
            sidePanel(side)->setVolume(volumesBeforeMute_[SideIndex(side)]);
        return;
    }
}
