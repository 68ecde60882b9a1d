// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the receiver's output carries, Audio, DET or IQ: three option buttons in a frame.
#include "CaptionFrame.h"
#include "ReceiverTerms.h"

#include <array>

class QRadioButton;

class OutputSelector : public CaptionFrame {
    Q_OBJECT
public:
    explicit OutputSelector(QWidget* parent = nullptr);

    QRadioButton* button(Output output) const { return buttons_.at(static_cast<std::size_t>(output)); }

signals:
    // A button became selected, by the user or by code; one selected already stays silent.
    void outputChosen(Output output);

private:
    std::array<QRadioButton*, 3> buttons_{};
};
