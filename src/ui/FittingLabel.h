// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label whose text's ink stays whole inside a box. The font steps down until
// the ink fits, and the label is placed so that the ink sits midway between the box's top
// and bottom. The label may be taller than the box, which clips it: the fonts that stand
// in for a missing Japanese font have lines far taller than their digits, and a label of
// the box's own height would push the digits' feet and the decimal point out of sight.
#include <QFont>
#include <QLabel>

class FittingLabel : public QLabel {
    Q_OBJECT
public:
    // The label lives in `box`, a plain widget whose size is the visible field.
    explicit FittingLabel(QWidget* box);

    // The font for text that fits; smaller sizes are derived from it.
    void setBaseFont(const QFont& font);
    // Sets the text, then the size and place that show it whole.
    void showText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit();

    QFont base_;
    // Measuring ink loads the font's glyphs (a large CJK font's, for the frequencies): that
    // waits until the window is on the screen rather than keeping it from there.
    bool shown_ = false;
};
