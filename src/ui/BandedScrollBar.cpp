// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandedScrollBar.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

// Hit-tests pointer events to keep track of the part hovered and the part held, then has the style
// paint the bar strip by strip with that state. Each handler updates the state before passing the
// event on to QScrollBar, so a repaint it causes sees the new values. While a part is held, it is
// the one drawn as active, whatever the pointer is over.
BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QStyle::SubControl BandedScrollBar::controlAt(const QPoint& position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, position, this);
}

bool BandedScrollBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hovered_ = controlAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
        hovered_ = QStyle::SC_None;
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

void BandedScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        pressed_ = controlAt(event->position().toPoint());
    pointerOutsidePressed_ = false;
    QScrollBar::mousePressEvent(event);
}

void BandedScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    // A held slider follows the pointer; a held arrow or page area stops looking held
    // while the pointer is off it.
    if (pressed_ != QStyle::SC_None && pressed_ != QStyle::SC_ScrollBarSlider)
        pointerOutsidePressed_ = controlAt(event->position().toPoint()) != pressed_;
    QScrollBar::mouseMoveEvent(event);
}

void BandedScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    // On a release, buttons() no longer includes the button just let go, so the part stays held
    // while the other of left and middle is still down.
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton)))
        pressed_ = QStyle::SC_None;
    QScrollBar::mouseReleaseEvent(event);
}

void BandedScrollBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (pressed_ != QStyle::SC_None) {
        option.activeSubControls = pressed_;
        if (!pointerOutsidePressed_)
            option.state |= QStyle::State_Sunken;
    } else {
        option.activeSubControls = hovered_;
    }

    // The style may set its own clip, so each band is drawn into an image of its own
    // height rather than through a clip on the widget.
    const qreal ratio = devicePixelRatioF();
    const QRect area = event->rect();
    QPainter painter(this);
    // Exposed rows 10 to 149 give bands starting at 10, 74 and 138, of 64, 64 and 12 rows.
    for (int top = area.top(); top <= area.bottom(); top += BandRows) {
        const QSize size(width(), std::min(BandRows, area.bottom() - top + 1));
        QImage band(size * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(palette().color(backgroundRole()));
        {
            QPainter bandPainter(&band);
            // The style draws the whole bar each time, in widget coordinates; the shift brings row
            // top to the image's first row, and the image's edges cut off the rest. The inner
            // scope ends this painter before the band is drawn.
            bandPainter.translate(0, -top);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
        }
        painter.drawImage(QPoint(0, top), band);
    }
}
