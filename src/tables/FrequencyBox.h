#pragma once
// The frequency text box: a line edit that keeps its whole text in view and also reports focus changes and mouse
// releases after its own handling, so a select-all on release is not undone by the release itself.
#include "FittingLineEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>

// Focus that only follows the window being (de)activated or a menu popping up is no
// move from one control to another: the box that had the focus gets it back.
inline bool MovesBetweenControls(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class FrequencyBox : public FittingLineEdit {
    Q_OBJECT
public:
    using FittingLineEdit::FittingLineEdit;

signals:
    void focusGained();
    void focusLost();
    void mouseReleased();

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // A click into the box of an inactive window gives the focus only as the window
        // becomes active; that is a move into the box all the same.
        if (MovesBetweenControls(event->reason()) || !keptFocus_)
            emit focusGained();
        keptFocus_ = false;
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        keptFocus_ = !MovesBetweenControls(event->reason());
        if (!keptFocus_)
            emit focusLost();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        emit mouseReleased();
    }

private:
    bool keptFocus_ = false;  // lost the focus only to another window or a menu
};
