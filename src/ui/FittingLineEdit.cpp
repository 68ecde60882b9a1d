// SPDX-License-Identifier: GPL-3.0-or-later
#include "FittingLineEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <limits>

namespace {
// QLineEdit keeps this much space between its contents rectangle and the text, each side.
constexpr int kLineEditInnerMargin = 2;
constexpr int kLineEditInnerRows = 1;
}  // namespace

FittingLineEdit::FittingLineEdit(QWidget* parent) : FittingLineEdit(QString(), parent) {}

FittingLineEdit::FittingLineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent), base_(font())
{
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &FittingLineEdit::fit);
}

void FittingLineEdit::setBaseFont(const QFont& font)
{
    base_ = font;
    fit();
}

QRect FittingLineEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(kLineEditInnerMargin, kLineEditInnerRows, -kLineEditInnerMargin, -kLineEditInnerRows);
}

int FittingLineEdit::textRoom() const
{
    // One pixel more for the cursor drawn after the last character.
    return textArea().width() - 1;
}

int FittingLineEdit::textLeft() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.left() + textMargins().left() + kLineEditInnerMargin;
}

void FittingLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void FittingLineEdit::fit()
{
    const QFont wanted = FontFitting(base_, text(), textRoom());
    if (wanted != font())
        setFont(wanted);
    // Too long even at the smallest size: show its beginning, where the digits are.
    if (!hasFocus() && TextWidth(wanted, text(), TextFit::Advance) > textRoom())
        setCursorPosition(0);
}
