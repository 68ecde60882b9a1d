// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short line saying why something was not taken, shown just under the control it is
// about, over whatever lies there, until hidden: readable where the eye is, without a hover
// and without a box to close. Clicks go through it to what lies beneath.
#include <QLabel>
#include <QTimer>

class RefusalNote : public QLabel {
    Q_OBJECT
public:
    // Lives in `window`, the top-level window of the controls it is shown at.
    explicit RefusalNote(QWidget* window);

    // Under `control` (above it where the window has no room below), at least as wide;
    // for forMs milliseconds, or until hidden where forMs is 0.
    void showAt(const QWidget* control, const QString& why, int forMs = 0);
    QTimer& hideTimer() { return hideTimer_; }

private:
    QTimer hideTimer_;
};
