// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window's reply handler: each query's reply sets its control on the side's
// panel, which sends nothing back for it.
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "RefusalNote.h"
#include "SidePanel.h"
#include "TablesWindow.h"

#include <QApplication>
#include <QLabel>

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
            sidePanel(*refusal.side)->frequencyBox()->mark(RefusalTip(refusal));
        } else {
            if (!refusalNote_)
                refusalNote_ = new RefusalNote(this);
            refusalNote_->showAt(
                activityIndicator_,
                QStringLiteral("The receiver refused %1 (NG)").arg(QString::fromStdString(refusal.words)),
                FrequencyBox::MarkMs);
        }
        markRefusal();
        return;
    }
    SidePanel* panel = sidePanel(news.side);
    const SideState& state = driver_->receiver().state().side(news.side);
    if (news.fact == Fact::Frequency) {
        // What the user is typing, or tuning with the wheel and not yet sent, wins over
        // the receiver's report, which is shown as it came.
        panel->takeReportedFrequency(QString::fromStdString(state.frequencyText),
                                     editingSide_ != news.side && !driver_->receiver().tuningWaits(news.side));
        return;
    }
    // A reply that holds no value of its kind leaves the control as it is.
    if (!news.valueRead)
        return;
    switch (*news.fact) {
    case Fact::Frequency:
        return;
    case Fact::Volume:
        panel->showVolume(*state.volume);
        return;
    case Fact::Squelch:
        panel->showSquelch(*state.squelch);
        return;
    case Fact::Mode:
        panel->showMode(*state.mode);
        return;
    case Fact::Tone:
        panel->showTone(*state.tone);
        return;
    case Fact::Dcs:
        panel->showDcs(*state.dcs);
        return;
    case Fact::Train:
        panel->showTrain(*state.train);
        return;
    case Fact::SquelchType:
        panel->showSquelchType(*state.squelchType);
        return;
    }
}

void TablesWindow::toggleActivityIndicator()
{
    activityIndicator_->setText(activityIndicator_->text() == QLatin1String(".") ? QString() : QStringLiteral("."));
}

// A setting the receiver turned down ("NG") shows as an X on the activity indicator,
// with three beeps; the next echo puts the dot back.
void TablesWindow::markRefusal()
{
    activityIndicator_->setText(QStringLiteral("X"));
    for (int i = 0; i < 3; ++i)
        QApplication::beep();
}
