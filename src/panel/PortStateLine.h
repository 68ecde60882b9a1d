// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port's state in words, laid over the speaker grille of the front panel picture: at
// 316 px the window manager cuts the title that says it. The line takes the height its
// words need inside the grille and wraps between words; rather than cut a word it steps
// its font down, and only a word too long even then (a long device path) breaks inside.
// It hides while there is nothing to say, and lets the pointer through to the picture.
#include <QFontMetrics>
#include <QLabel>
#include <QRect>

class PortStateLine : public QLabel {
    Q_OBJECT
public:
    // area: the part of the parent the line may cover.
    PortStateLine(QRect area, QWidget* parent);

    // Empty hides the line.
    void showState(const QString& state);
    // The lines as drawn.
    QStringList shownLines() const;

    // text in lines no wider than width, broken between words where a word fits a line.
    static QStringList wrap(const QFontMetrics& metrics, const QString& text, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect area_;
    QFont base_;
};
