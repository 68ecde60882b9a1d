#include "TextFit.h"

#include <QFontMetrics>

int TextWidth(const QFont& font, const QString& text, TextFit by)
{
    const QFontMetrics metrics(font);
    if (by == TextFit::Advance)
        return metrics.horizontalAdvance(text);
    return text.isEmpty() ? 0 : metrics.tightBoundingRect(text).right() + 1;
}

QFont FontFitting(const QFont& base, const QString& text, int width, TextFit by, qreal minPointSize)
{
    QFont font = base;
    if (TextWidth(font, text, by) <= width || base.pointSizeF() <= 0)
        return font;
    for (qreal pt = base.pointSizeF() - 0.5; pt >= minPointSize; pt -= 0.5) {
        font.setPointSizeF(pt);
        if (TextWidth(font, text, by) <= width)
            return font;
    }
    return font;
}
