// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidingButton.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

// Shortens the caption to the width the style leaves for a push button's contents. Painting and
// the tool tip both use this result, so the automatic tip appears just when the drawn caption is
// cut.
QString ElidingButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

bool ElidingButton::event(QEvent* event)
{
    // A tip of its own wins; otherwise a cut caption is given whole.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QPushButton::event(event);
}

void ElidingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the option's copy is shortened; text() must stay whole for the comparison and the tip
    // in event().
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
