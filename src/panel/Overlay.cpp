#include "Overlay.h"

#include "SvgPixmap.h"
#include "Twips.h"

#include <QMouseEvent>

Overlay::Overlay(const OverlaySpec& spec, QWidget* parent) : QLabel(parent), spec_(spec)
{
    setObjectName(QString::fromLatin1(spec.name));
    const QRect rect = TwipsRect(spec.left, spec.top, spec.width, spec.height);
    setGeometry(rect);
    setPixmap(SvgPixmap(QString::fromLatin1(spec.picture), rect.size()));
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
