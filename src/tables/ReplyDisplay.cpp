// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window's reply handler: each query's reply sets its control. A guard flag
// is up while a reply sets a bar or a list, so the control's own handling does not send
// the value straight back.
#include "ClickLabel.h"
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "RefusalNote.h"
#include "TablesWindow.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// What a tuning asked for, as the tool tip of its refusal names it.
QString RefusalTip(const Refusal& refusal)
{
    if (!refusal.tunedHz)
        return QStringLiteral("The receiver refused this frequency (NG)");
    return QStringLiteral("The receiver refused %1 MHz (NG)").arg(QString::fromStdString(MHzText(*refusal.tunedHz)));
}

}  // namespace

void TablesWindow::showReply(const ReplyNews& news)
{
    if (!news.fact) {
        if (!news.refusal)
            return;
        // A refused frequency shows on its own box: the box is about to go back to the
        // receiver's frequency, and the mark says why. Any other refusal is said at the
        // activity indicator, whose X alone does not say what was refused.
        const Refusal& refusal = *news.refusal;
        if (refusal.setting == Fact::Frequency && refusal.side) {
            Text2[SideIndex(*refusal.side)]->mark(RefusalTip(refusal));
        } else {
            if (!refusalNote_)
                refusalNote_ = new RefusalNote(this);
            refusalNote_->showAt(
                Label4, QStringLiteral("The receiver refused %1 (NG)").arg(QString::fromStdString(refusal.words)),
                FrequencyBox::MarkMs);
        }
        markRefusal();
        return;
    }
    const int side = SideIndex(news.side);
    const SideState& state = driver_->receiver().state().side(news.side);
    if (news.fact == Fact::Frequency) {
        reportedFrequency_[side] = QString::fromStdString(state.frequencyText);
        // What the user is typing, or tuning with the wheel and not yet sent, wins over
        // the receiver's report, which is shown as it came.
        if (editingSide_ != side && !driver_->receiver().tuningWaits(news.side)) {
            // An unchanged frequency needs no repaint: it comes back twice a second.
            if (Text2[side]->text() != reportedFrequency_[side])
                Text2[side]->setText(reportedFrequency_[side]);
            Text2[side]->setEnabled(true);
        }
        return;
    }
    // A reply that holds no value of its kind leaves the control as it is.
    if (!news.valueRead)
        return;
    switch (*news.fact) {
    case Fact::Frequency:
        return;
    case Fact::Volume:
        volFromReply_ = true;
        HScrollVOL[side]->setValue(*state.volume);
        volFromReply_ = false;
        return;
    case Fact::Squelch:
        sqlFromReply_ = true;
        HScrollSQL[side]->setValue(*state.squelch);
        sqlFromReply_ = false;
        return;
    case Fact::Mode:
        selectListFromReply(side * 5, ModePosition(news.side, *state.mode).value_or(-1));
        return;
    // -1 clears the selection; anything outside the list is not the receiver's state as
    // we know it and is left alone.
    case Fact::Tone:
        selectListFromReply(side * 5 + 2, *state.tone);
        return;
    case Fact::Dcs:
        selectListFromReply(side * 5 + 3, *state.dcs);
        return;
    case Fact::Train:
        selectListFromReply(side * 5 + 4, *state.train);
        return;
    case Fact::SquelchType:
        // No guard: a type that differs from the one shown is sent back, as a click would.
        Option2[side * 5 + static_cast<int>(*state.squelchType)]->setChecked(true);
        return;
    }
}

void TablesWindow::selectListFromReply(int index, int position)
{
    listFromReply_ = true;
    List2[index]->setCurrentRow(position);
    listFromReply_ = false;
}

// A setting the receiver turned down ("NG") shows as an X on the activity indicator,
// with three beeps; the next echo puts the dot back.
void TablesWindow::markRefusal()
{
    Label4->setText(QStringLiteral("X"));
    for (int i = 0; i < 3; ++i)
        QApplication::beep();
}

void TablesWindow::showStale(bool stale)
{
    // Grey on the box's white still reads well; the window's own text colour is fresh.
    static const QColor kStaleText(128, 128, 128);
    const QColor fresh = palette().color(QPalette::Text);
    for (FrequencyBox* box : Text2) {
        QPalette p = box->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Text, stale ? kStaleText : fresh);
        box->setPalette(p);
    }
}
