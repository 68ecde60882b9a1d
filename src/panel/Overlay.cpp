// SPDX-License-Identifier: GPL-3.0-or-later
#include "Overlay.h"

#include "SvgPixmap.h"
#include "Twips.h"

#include <QMouseEvent>
#include <QShowEvent>

Overlay::Overlay(const OverlayPlace& place, QWidget* parent) : QLabel(parent), place_(place)
{
    setObjectName(QString::fromLatin1(place.name));
    const QRect rect = TwipsRect(place.left, place.top, place.width, place.height);
    setGeometry(rect);
    // Moves over a shown overlay must stop here, not fall through to the panel picture.
    setMouseTracking(true);
    hide();
}

void Overlay::showEvent(QShowEvent* event)
{
    // Most overlays are never lit in a session; drawing each on first show keeps the
    // window's start quick.
    if (pixmap().isNull())
        setPixmap(SvgPixmap(QString::fromLatin1(place_.picture), size()));
    QLabel::showEvent(event);
}

void Overlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

void Overlay::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
