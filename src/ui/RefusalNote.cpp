// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefusalNote.h"

#include <algorithm>

namespace {
constexpr int kGap = 1;  // pixels between the control and the note
}  // namespace

RefusalNote::RefusalNote(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("refusalNote"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The tool tip's colours: what the eye reads as a note about the control above.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(2);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void RefusalNote::showAt(const QWidget* control, const QString& why, int forMs)
{
    setText(why);
    QWidget* window = parentWidget();
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    // The size hint follows the text, so setText comes first. A hint of 80 pixels at a control 120
    // wide gives a note 120 wide.
    const QSize size(std::max(sizeHint().width(), at.width()), sizeHint().height());
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a note
    // wider than the window starts at its left edge.
    const int x = std::clamp(at.left(), 0, std::max(0, window->width() - size.width()));
    // bottom() is the last row inside: a control at top 10 with height 20 ends at row 29, so the
    // note starts at 31.
    int y = at.bottom() + 1 + kGap;
    if (y + size.height() > window->height())
        y = std::max(0, at.top() - kGap - size.height());
    setGeometry(QRect(QPoint(x, y), size));
    raise();
    show();
    // Stopping the timer keeps an earlier note's countdown from hiding one meant to stay.
    if (forMs > 0)
        hideTimer_.start(forMs);
    else
        hideTimer_.stop();
}
