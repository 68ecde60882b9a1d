#pragma once
// The frequency text box: a line edit that keeps its whole text in view and also reports focus changes and mouse
// releases after its own handling, so a select-all on release is not undone by the release itself. It turns wheel
// notches over a character into steps of that character, and can be framed red for a few seconds, with a note
// under it, to show that what it holds was not taken.
#include "FittingLineEdit.h"
#include "RefusalNote.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <optional>

// Focus that only follows the window being (de)activated or a menu popping up is no
// move from one control to another: the box that had the focus gets it back.
inline bool MovesBetweenControls(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class FrequencyBox : public FittingLineEdit {
    Q_OBJECT
public:
    explicit FrequencyBox(const QString& text, QWidget* parent = nullptr);
    ~FrequencyBox() override;

    // How long a mark stays unless the user edits the box first: long enough to read it.
    static constexpr int MarkMs = 5000;
    // Red frame, with `why` on a note just under the box and as the tool tip, until the
    // mark timer runs out or the user edits.
    void mark(const QString& why);
    void clearMark();
    bool isMarked() const { return marked_; }
    QTimer& markTimer() { return markTimer_; }

    // Index of the character drawn at x (the box's own pixels); -1 over no character.
    int characterAt(qreal x) const;

signals:
    void focusGained();
    void focusLost();
    void mouseReleased();
    // Whole wheel notches over a character: positive away from the user.
    void wheelTurned(int character, int notches);
    void escapePressed();

protected:
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keptFocus_ = false;  // lost the focus only to another window or a menu
    bool releasedBeforeFocus_ = false;
    bool marked_ = false;
    QPointer<RefusalNote> note_;  // in the window, made at the first mark
    QTimer markTimer_;
    // A high-resolution wheel sends fractions of a notch (120 eighths of a degree): they
    // add up while the pointer stays over one digit.
    int wheelEighths_ = 0;
    // The digit the wheel turns, as its distance from the point: a still pointer keeps its
    // digit when a notch makes the text longer or shorter (945.6 to 1045.6) and the font
    // steps, which moves the characters under it.
    std::optional<int> wheelPlace_;
    QPointF wheelAt_;
};
