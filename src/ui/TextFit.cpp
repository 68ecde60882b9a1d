// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFit.h"

#include <QFontMetrics>

namespace {

template <class Fits> QFont SteppedDown(const QFont& base, qreal minPointSize, Fits fits)
{
    QFont font = base;
    // A font sized in pixels reports -1 from pointSizeF(); it has no point size to step down from
    // and is returned as it is, fitting or not.
    if (fits(font) || base.pointSizeF() <= 0)
        return font;
    // From 9 points with a minimum of 6, the sizes tried are 8.5, 8 and so on down to 6; from 9.25
    // the last is 6.25.
    for (qreal pt = base.pointSizeF() - 0.5; pt >= minPointSize; pt -= 0.5) {
        font.setPointSizeF(pt);
        if (fits(font))
            return font;
    }
    return font;
}

}  // namespace

int TextWidth(const QFont& font, const QString& text, TextFit by)
{
    const QFontMetrics metrics(font);
    if (by == TextFit::Advance)
        return metrics.horizontalAdvance(text);
    // right() is the last inked column, so adding 1 gives the extent from the text's origin, any
    // gap before the first glyph included.
    return text.isEmpty() ? 0 : metrics.tightBoundingRect(text).right() + 1;
}

QFont FontFitting(const QFont& base, const QString& text, int width, TextFit by, qreal minPointSize)
{
    return SteppedDown(base, minPointSize, [&](const QFont& font) { return TextWidth(font, text, by) <= width; });
}

QRect LineInk(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    const QRect digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
    // Empty text has no width but keeps the digits' height, so FontFittingInk still fits the font
    // to the room's height.
    if (text.isEmpty())
        return QRect(0, digits.top(), 0, digits.height());
    const QRect ink = metrics.tightBoundingRect(text);
    // Tops are negative above the baseline: ink from -9 to 1 with digits from -10 to -1 gives top
    // -10 and height 12.
    return QRect(ink.left(), std::min(ink.top(), digits.top()), ink.right() + 1 - ink.left(),
                 std::max(ink.bottom(), digits.bottom()) + 1 - std::min(ink.top(), digits.top()));
}

QFont FontFittingInk(const QFont& base, const QString& text, QSize room, qreal minPointSize)
{
    return SteppedDown(base, minPointSize, [&](const QFont& font) {
        const QRect ink = LineInk(font, text);
        return ink.right() + 1 <= room.width() && ink.height() <= room.height();
    });
}
