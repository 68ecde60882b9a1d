// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message box sized to its words and placed over the window it speaks for. Qt sizes a
// box by its first text alone: a narrow box cuts its own title in the title bar and
// breaks a device path or a file name in the middle. This one is wide enough for its title
// and for the longest word of its texts, and wraps its lines between words only, as far
// as the screen allows; it opens centred
// over its window (a frame rectangle), kept inside the screen.
#include <QMessageBox>

class QSpacerItem;

class FittedMessageBox : public QMessageBox {
    Q_OBJECT
public:
    // An OK button only. window: the window the box belongs to; none centres it on the screen.
    FittedMessageBox(Icon icon, const QString& title, const QString& text, QWidget* window);

    // The width the box asks for: its title in a title bar's bold font with room for the
    // bar's icon and buttons, and its longest word beside the icon.
    int wantedWidth() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Wider, a step at a time, until no line of its texts ends inside a word.
    void keepWordsWhole();

    bool widened_ = false;
    QSpacerItem* spacer_ = nullptr;  // the layout's
};
