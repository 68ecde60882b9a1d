// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelPicture.h"

#include <QMouseEvent>

#include <cmath>

QPoint PixelOf(const QPointF& position)
{
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

PanelPicture::PanelPicture(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// A double press arrives as a double-click event, whose default handling lands here too,
// so each delivered press counts once.
void PanelPicture::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed(PixelOf(event->position()));
}

void PanelPicture::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit moved(PixelOf(event->position()));
}
