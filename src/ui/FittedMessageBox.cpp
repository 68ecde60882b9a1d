// SPDX-License-Identifier: GPL-3.0-or-later
#include "FittedMessageBox.h"

#include "WindowPlacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

int LongestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Japanese and Chinese lines break between any two characters; a path or an English
// word only at a space.
bool InWord(QChar c) { return !c.isSpace() && c.unicode() < 0x2E80; }

// Whether a label's wrapping of text at width ends a line inside a word: Qt breaks after
// the "/" or "-" of a path where the next part does not fit.
bool BreaksInsideAWord(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool inside = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        if (end > 0 && end < text.size() && InWord(text.at(end - 1)) && InWord(text.at(end)))
            inside = true;
    }
    layout.endLayout();
    return inside;
}

}  // namespace

FittedMessageBox::FittedMessageBox(Icon icon, const QString& title, const QString& text, QWidget* window)
    : QMessageBox(icon, title, text, QMessageBox::Ok, window)
{
}

int FittedMessageBox::wantedWidth() const
{
    // Window managers draw titles in a bold face of about the application's size; the
    // bar also holds the window's icon and two or three buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int title = titleMetrics.horizontalAdvance(windowTitle()) + 7 * titleMetrics.height();

    int words = 0;
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (label->pixmap().isNull() && !label->text().isEmpty())
            words = std::max(words, LongestWord(label->fontMetrics(), label->text()));
    }
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int iconColumn = iconPixmap().width() + style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 8;
    // A few pixels to spare: styles space the icon's column differently.
    const int text = words + iconColumn + margins.left() + margins.right() + 16;
    return std::max(title, text);
}

void FittedMessageBox::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !widened_) {
        widened_ = true;
        // Qt takes the box's width from its layout's minimum: a spacer across the grid
        // raises that minimum. The screen bounds it; a word wider than that still wraps.
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        int width = wantedWidth();
        if (screen)
            width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            const QMargins m = grid->contentsMargins();
            spacer_ = new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            grid->addItem(spacer_, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    QMessageBox::showEvent(event);
    if (event->spontaneous())
        return;
    keepWordsWhole();
    // A window still opening (a port that fails at its load) has no frame yet; one that
    // has not even been placed leaves the box to the middle of the screen.
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window && window->isVisible())
        CentreWindow(this, window->frameGeometry(), window);
    else if (window && window->testAttribute(Qt::WA_Moved))
        CentreWindow(this, window->geometry(), window);
    else if (const QScreen* screen = window ? window->screen() : this->screen())
        CentreWindow(this, screen->availableGeometry(), window);
}

void FittedMessageBox::keepWordsWhole()
{
    const QScreen* screen = this->screen();
    const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : width();
    layout()->activate();
    int boxWidth = width();
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (!label->wordWrap() || label->text().isEmpty() || !label->isVisible())
            continue;
        const int beside = width() - label->contentsRect().width();
        while (boxWidth < widest && BreaksInsideAWord(label->font(), label->text(), boxWidth - beside))
            boxWidth += 4;
    }
    if (boxWidth == width() || !spacer_)
        return;
    // Through the spacer: Qt sizes the box again from its layout at later changes.
    const QMargins m = layout()->contentsMargins();
    spacer_->changeSize(boxWidth - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout()->invalidate();
    layout()->activate();
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth) : layout()->totalMinimumSize().height();
    setFixedSize(boxWidth, height);
}
