// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of the receiver's front. It reports every press (any button) and every
// pointer move, in pixels from its top-left corner.
#include <QLabel>
#include <QPoint>

class PanelPicture : public QLabel {
    Q_OBJECT
public:
    explicit PanelPicture(QWidget* parent = nullptr);

signals:
    void pressed(QPoint pixel);
    void moved(QPoint pixel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Pixel column or row of a pointer position; a position inside a pixel belongs to it.
QPoint PixelOf(const QPointF& position);
