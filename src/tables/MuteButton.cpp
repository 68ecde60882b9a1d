// SPDX-License-Identifier: GPL-3.0-or-later
#include "MuteButton.h"

namespace {
QString CaptionOf(MuteButton::State state)
{
    switch (state) {
    case MuteButton::State::Waiting:
        return QStringLiteral("-");
    case MuteButton::State::Ready:
        return QStringLiteral("Mute");
    case MuteButton::State::Muted:
        return QStringLiteral("Mute(Resume)");
    }
    // Reached only by a value outside the three states.
    return {};
}
}  // namespace

// The caption matches state_'s initial value, so no setState call is needed first.
MuteButton::MuteButton(QWidget* parent) : QPushButton(CaptionOf(State::Waiting), parent) {}

// Changes field and caption together, so they agree.
void MuteButton::setState(State state)
{
    state_ = state;
    setText(CaptionOf(state));
}
