// SPDX-License-Identifier: GPL-3.0-or-later
#include "FittingLabel.h"

#include "TextFit.h"

#include <QEvent>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Rows and columns kept free of ink at each edge of the box.
constexpr int kClear = 1;
// Where the text starts, from the box's left edge.
constexpr int kTextLeft = 1;

// The distance from a line's top to its baseline as a text layout (the label's own way of
// drawing) places it: the largest ascent of the fonts its glyphs come from.
int LineAscent(const QFont& font, const QString& text)
{
    QTextLayout layout(text.isEmpty() ? QStringLiteral("0") : text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return static_cast<int>(std::lround(line.ascent()));
}
}  // namespace

FittingLabel::FittingLabel(QWidget* box) : QLabel(box), base_(font())
{
    // Top-aligned, the line's top is where the label's contents begin, whatever its height.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->installEventFilter(this);
    fit();
}

void FittingLabel::setBaseFont(const QFont& font)
{
    base_ = font;
    fit();
}

void FittingLabel::showText(const QString& text)
{
    setText(text);
    fit();
}

bool FittingLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    return QLabel::eventFilter(watched, event);
}

void FittingLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (shown_)
        return;
    // After the window has been mapped: a show event comes before it.
    QTimer::singleShot(0, this, [this] {
        shown_ = true;
        fit();
    });
}

void FittingLabel::fit()
{
    if (!parentWidget())
        return;
    if (!shown_) {
        // Until then the base font, and the whole box to take clicks.
        if (font() != base_)
            setFont(base_);
        setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
        return;
    }
    const QSize box = parentWidget()->size();
    const QSize room(box.width() - kTextLeft - kClear, box.height() - 2 * kClear);
    const QFont wanted = FontFittingInk(base_, text(), room);
    if (wanted != font())
        setFont(wanted);
    const QRect ink = LineInk(wanted, text());
    const int baseline = kClear + (room.height() - ink.height()) / 2 - ink.top();
    const int lineTop = baseline - LineAscent(wanted, text());
    // Above the box where the line is taller; the margin fills the rest where it is not,
    // so the label always covers the whole box and takes every click on it.
    const int top = std::min(lineTop, 0);
    setContentsMargins(kTextLeft, lineTop - top, 0, 0);
    setGeometry(0, top, box.width(), box.height() - top);
}
