// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortStateLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Shows a state text as a centred, shaded box inside a fixed area, and hides when the text is
// empty. showState() shrinks the font until the wrapped lines fit, then sizes the box;
// paintEvent() wraps the text again and draws it. Both use wrap() at the same inner width, so the
// lines measured are the lines drawn.
constexpr QMargins kPadding(6, 4, 6, 4);
constexpr qreal kSmallestPointSize = 6.5;

QStringList Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool WordsFit(const QFontMetrics& metrics, const QString& text, int width)
{
    // Tells whether wrap() can keep every word whole at this size; a text without words fits.
    const QStringList words = Words(text);
    return std::all_of(words.begin(), words.end(),
                       [&](const QString& word) { return metrics.horizontalAdvance(word) <= width; });
}

}  // namespace

// Greedy, between words only: Qt's own wrapping also breaks after the "/" and "-" of a
// path or an address, which is just what reads badly here.
QStringList PortStateLine::wrap(const QFontMetrics& metrics, const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : Words(text)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word longer than a line on its own: as many characters as fit, then the rest.
        while (line.size() > 1 && metrics.horizontalAdvance(line) > width) {
            // At least one character is taken in each pass, even if it is too wide, so the loop
            // ends. With 10 px characters and a width of 50, "ABCDEFGH" gives the line "ABCDE",
            // and "FGH" stays open for the next word to join.
            qsizetype n = line.size() - 1;
            while (n > 1 && metrics.horizontalAdvance(line.left(n)) > width)
                --n;
            lines << line.left(n);
            line = line.mid(n);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList PortStateLine::shownLines() const { return wrap(fontMetrics(), text(), contentsRect().width()); }

PortStateLine::PortStateLine(QRect area, QWidget* parent) : QLabel(parent), area_(area), base_(font())
{
    setObjectName(QStringLiteral("portStateLine"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(kPadding);
    // Presses and moves go to the widget beneath, as if the box were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = this->palette();
    // The display's own light on a shade over the grille: readable over its holes.
    palette.setColor(QPalette::WindowText, QColor(236, 228, 178));
    palette.setColor(QPalette::Window, QColor(12, 12, 14, 215));
    setPalette(palette);
    hide();
}

void PortStateLine::showState(const QString& state)
{
    setText(state);
    if (state.isEmpty()) {
        hide();
        return;
    }
    // The room for text is the area less the padding: 198 x 112 leaves 186 x 104.
    const QRect room = area_.marginsRemoved(kPadding);
    const auto height = [&](const QFontMetrics& metrics) {
        return static_cast<int>(wrap(metrics, state, room.width()).size()) * metrics.lineSpacing();
    };
    // Starts from the font kept at construction, not the current one; otherwise a long text would
    // leave later short ones small.
    QFont font = base_;
    // Half a point at a time, until no word needs breaking and all lines fit, or the smallest size
    // is reached. At that size wrap() may still split words.
    while (font.pointSizeF() > kSmallestPointSize
           && (!WordsFit(QFontMetrics(font), state, room.width()) || height(QFontMetrics(font)) > room.height()))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    setFont(font);
    // No taller than the area, even when the lines at the smallest size need more; those past the
    // bottom are cut off.
    QRect place(area_.left(), 0, area_.width(),
                std::min(area_.height(), height(QFontMetrics(font)) + kPadding.top() + kPadding.bottom()));
    place.moveCenter(QPoint(place.center().x(), area_.center().y()));
    setGeometry(place);
    show();
    // Keeps the box above sibling widgets that were raised or created after it.
    raise();
}

void PortStateLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect room = contentsRect();
    const int lineHeight = fontMetrics().lineSpacing();
    int top = room.top();
    // Drawn line by line instead of by QLabel, whose own wrapping could break elsewhere than the
    // measured lines.
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(room.left(), top, room.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        top += lineHeight;
    }
}
