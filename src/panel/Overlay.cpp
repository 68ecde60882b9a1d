#include "Overlay.h"

#include "SvgPixmap.h"
#include "Twips.h"

#include <QMouseEvent>

Overlay::Overlay(const OverlayPlace& place, QWidget* parent) : QLabel(parent), place_(place)
{
    setObjectName(QString::fromLatin1(place.name));
    const QRect rect = TwipsRect(place.left, place.top, place.width, place.height);
    setGeometry(rect);
    setPixmap(SvgPixmap(QString::fromLatin1(place.picture), rect.size()));
    // Moves over a shown overlay must stop here, not fall through to the panel picture.
    setMouseTracking(true);
    hide();
}

void Overlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

void Overlay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}
