// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mute button for both sides. Its caption says what a click does: nothing until the
// receiver's whole state has been read ("-"), mute ("Mute"), or give back the volumes it
// took ("Mute(Resume)").
#include <QPushButton>

class MuteButton : public QPushButton {
    Q_OBJECT
public:
    enum class State { Waiting, Ready, Muted };

    explicit MuteButton(QWidget* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);

private:
    State state_ = State::Waiting;
};
