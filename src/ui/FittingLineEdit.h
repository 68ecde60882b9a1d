// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line edit whose whole text stays in view: where the text is wider than the box, the
// font steps down until it fits; text that fits keeps the box's own font. A frequency
// such as "1200.500000" is then read whole instead of scrolled or cut.
// The length limit is lifted too: Qt's default of 32,767 characters would cut a text
// the program was given.
#include "TextFit.h"

#include <QLineEdit>

class FittingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FittingLineEdit(QWidget* parent = nullptr);
    FittingLineEdit(const QString& text, QWidget* parent);

    // The font for text that fits; smaller sizes are derived from it.
    void setBaseFont(const QFont& font);

    // Inside the frame, the text margins and the box's own spacing: where the text is drawn.
    QRect textArea() const;
    // Width in pixels the text may take at the current size of the box.
    int textRoom() const;
    // Where the first character starts, in the box's own pixels, while the text fits.
    int textLeft() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QFont base_;
};
