#pragma once
// The frequency text box: a line edit that also reports focus changes and mouse releases
// after its own handling, so a select-all on release is not undone by the release itself.
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

// Focus that only follows the window being (de)activated or a menu popping up is no
// move from one control to another; the handlers of focus changes ignore it.
inline bool MovesBetweenControls(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class FrequencyBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void focusGained();
    void focusLost();
    void mouseReleased();

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (MovesBetweenControls(event->reason()))
            emit focusGained();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (MovesBetweenControls(event->reason()))
            emit focusLost();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        emit mouseReleased();
    }
};
