// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button whose caption, where it is wider than the button, shows its beginning and
// an ellipsis ("Haneda Intern…") instead of a centred middle cut at both ends; the whole
// caption is then its tool tip. text() stays the whole caption.
#include <QPushButton>

class ElidingButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The caption as drawn at the button's present size and font.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
