// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One knob or side-key overlay: a small picture, hidden until the pointer is over its
// part of the panel. While shown it takes the pointer's moves and presses itself.
#include "KeyMap.h"

#include <QLabel>

class Overlay : public QLabel {
    Q_OBJECT
public:
    Overlay(const OverlayPlace& place, QWidget* parent = nullptr);

    const OverlayPlace& place() const { return place_; }

signals:
    void pressed();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const OverlayPlace& place_;
};
