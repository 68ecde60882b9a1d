#include "FrequencyBox.h"

#include <utility>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int kNotch = 120;        // eighths of a degree in one wheel notch
constexpr qreal kStillPixels = 2;  // a pointer that moved less rests on the same digit
constexpr int kMarkWidth = 3;      // pixels of the red frame
const QColor kMarkColour(220, 0, 0);
}  // namespace

FrequencyBox::FrequencyBox(const QString& text, QWidget* parent) : FittingLineEdit(text, parent)
{
    markTimer_.setSingleShot(true);
    markTimer_.setInterval(MarkMs);
    connect(&markTimer_, &QTimer::timeout, this, &FrequencyBox::clearMark);
    connect(this, &QLineEdit::textEdited, this, &FrequencyBox::clearMark);
}

FrequencyBox::~FrequencyBox() { delete note_; }

void FrequencyBox::mark(const QString& why)
{
    marked_ = true;
    setToolTip(why);
    if (!note_)
        note_ = new RefusalNote(window());
    note_->showAt(this, why);
    markTimer_.start();
    update();
}

void FrequencyBox::clearMark()
{
    markTimer_.stop();
    if (!marked_)
        return;
    marked_ = false;
    if (note_)
        note_->hide();
    setToolTip(QString());
    update();
}

int FrequencyBox::characterAt(qreal x) const
{
    const QString shown = text();
    const QFontMetricsF metrics(font());
    qreal left = textLeft();
    for (int i = 0; i < shown.size(); ++i) {
        // Advances of whole prefixes, so that kerning between characters counts.
        const qreal right = textLeft() + metrics.horizontalAdvance(shown.left(i + 1));
        if (x >= left && x < right)
            return i;
        left = right;
    }
    return -1;
}

void FrequencyBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit escapePressed();
        return;
    }
    FittingLineEdit::keyPressEvent(event);
}

void FrequencyBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click into the box of an inactive window gives the focus only as the window
    // becomes active; that is a move into the box all the same.
    if (MovesBetweenControls(event->reason()) || !keptFocus_)
        emit focusGained();
    keptFocus_ = false;
    // X may deliver the click's release before the activation that brings the focus: the
    // release counts once the focus is here.
    if (std::exchange(releasedBeforeFocus_, false) && event->reason() == Qt::ActiveWindowFocusReason)
        emit mouseReleased();
}

void FrequencyBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    keptFocus_ = !MovesBetweenControls(event->reason());
    if (!keptFocus_)
        emit focusLost();
}

void FrequencyBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!hasFocus() && window()->focusWidget() == this) {
        releasedBeforeFocus_ = true;
        return;
    }
    emit mouseReleased();
}

void FrequencyBox::leaveEvent(QEvent* event)
{
    FittingLineEdit::leaveEvent(event);
    wheelPlace_.reset();
}

void FrequencyBox::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QString shown = text();
    const qsizetype pointAt = shown.contains(QLatin1Char('.')) ? shown.indexOf(QLatin1Char('.')) : shown.size();
    const QPointF at = event->position();
    if (!wheelPlace_ || QLineF(at, wheelAt_).length() >= kStillPixels) {
        wheelAt_ = at;
        const int character = characterAt(at.x());
        const std::optional<int> place =
            character >= 0 ? std::optional<int>(character - static_cast<int>(pointAt)) : std::nullopt;
        if (place != wheelPlace_)
            wheelEighths_ = 0;
        wheelPlace_ = place;
    }
    wheelEighths_ += event->angleDelta().y();
    const int notches = wheelEighths_ / kNotch;
    wheelEighths_ -= notches * kNotch;
    const qsizetype character = wheelPlace_ ? pointAt + *wheelPlace_ : -1;
    if (notches != 0 && character >= 0 && character < shown.size())
        emit wheelTurned(static_cast<int>(character), notches);
}

void FrequencyBox::paintEvent(QPaintEvent* event)
{
    FittingLineEdit::paintEvent(event);
    if (!marked_)
        return;
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(0, 0, w, kMarkWidth, kMarkColour);
    painter.fillRect(0, h - kMarkWidth, w, kMarkWidth, kMarkColour);
    painter.fillRect(0, 0, kMarkWidth, h, kMarkColour);
    painter.fillRect(w - kMarkWidth, 0, kMarkWidth, h, kMarkColour);
}
