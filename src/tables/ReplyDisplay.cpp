// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window's reply handler: each query's reply sets its control. A guard flag
// is up while a reply sets a bar or a list, so the control's own handling does not send
// the value straight back.
#include "ClickLabel.h"
#include "Commands.h"
#include "Form4.h"
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "ReceiverReply.h"
#include "RefusalNote.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// What a frequency setting asked for, as the tool tip of its refusal names it.
QString RefusalTip(const std::string& command)
{
    const std::string field = command.substr(std::min<std::size_t>(command.size(), 6));
    const bool digits = field.size() == 10 && field.find_first_not_of("0123456789") == std::string::npos;
    if (!digits)
        return QStringLiteral("The receiver refused this frequency (NG)");
    return QStringLiteral("The receiver refused %1 MHz (NG)").arg(QString::fromStdString(MHzText(std::stoll(field))));
}

}  // namespace

void Form4::showReply(const std::string& command, const std::string& line)
{
    const auto reply = rx::ReadReply(command, line);
    if (!reply) {
        // A refused frequency shows on its own box: the box is about to go back to the
        // receiver's frequency, and the mark says why. Any other refusal is said at the
        // activity indicator, whose X alone does not say what was refused.
        bool onABox = false;
        for (int side = 0; side < 2; ++side)
            if (cmd::IsFrequencySetting(command, side) && rx::Refused(line)) {
                Text2[side]->mark(RefusalTip(command));
                onABox = true;
            }
        if (rx::Refused(line) && !onABox) {
            if (!refusalNote_)
                refusalNote_ = new RefusalNote(this);
            refusalNote_->showAt(
                Label4,
                QStringLiteral("The receiver refused %1 (NG)").arg(QString::fromStdString(cmd::Describe(command))),
                FrequencyBox::MarkMs);
        }
        markRefusal(line);
        return;
    }
    const int side = reply->side;
    const auto value = reply->value;
    switch (reply->query) {
    case rx::Query::Frequency:
        reportedFrequency_[side] = QString::fromStdString(line);
        // What the user is typing, or tuning with the wheel and not yet sent, wins over
        // the receiver's report, which is shown as it came.
        if (editingSide_ != side && !driver_->engine().isWaiting(wheelLine_[side])) {
            // An unchanged frequency needs no repaint: it comes back twice a second.
            if (Text2[side]->text() != reportedFrequency_[side])
                Text2[side]->setText(reportedFrequency_[side]);
            Text2[side]->setEnabled(true);
        }
        return;
    case rx::Query::Volume:
        if (value) {
            volFromReply_ = true;
            HScrollVOL[side]->setValue(static_cast<int>(*value));
            volFromReply_ = false;
        }
        return;
    case rx::Query::Squelch:
        if (value) {
            sqlFromReply_ = true;
            HScrollSQL[side]->setValue(static_cast<int>(*value));
            sqlFromReply_ = false;
        }
        return;
    case rx::Query::Mode:
        if (value)
            selectListFromReply(side * 5, static_cast<int>(*value));
        return;
    // -1 clears the selection; anything outside the list is not the receiver's state as
    // we know it and is left alone.
    case rx::Query::Tone:
    case rx::Query::Dcs:
    case rx::Query::Train: {
        const int offset = reply->query == rx::Query::Tone ? 2 : reply->query == rx::Query::Dcs ? 3 : 4;
        if (value)
            selectListFromReply(side * 5 + offset, static_cast<int>(*value));
        return;
    }
    case rx::Query::SquelchType:
        // No guard: a type that differs from the one shown is sent back, as a click would.
        if (value)
            Option2[side * 5 + static_cast<int>(*value)]->setChecked(true);
        return;
    }
}

void Form4::selectListFromReply(int index, int position)
{
    listFromReply_ = true;
    List2[index]->setCurrentRow(position);
    listFromReply_ = false;
}

// A setting the receiver turned down ("NG") shows as an X on the activity indicator,
// with three beeps; the next echo puts the dot back.
void Form4::markRefusal(const std::string& reply)
{
    if (!rx::Refused(reply))
        return;
    Label4->setText(QStringLiteral("X"));
    for (int i = 0; i < 3; ++i)
        QApplication::beep();
}

void Form4::showStale(bool stale)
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
