// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a frequency into a side's box: Enter asks to tune that side. While a box is being
// edited, the window holds the polled frequency of its side back, so polling does not
// overwrite the typing. The wheel over a digit of the box tunes by one step of that digit
// per notch.
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "SidePanel.h"

#include <QApplication>

#include <algorithm>

void SidePanel::connectFrequencyEntry()
{
    FrequencyBox* box = frequencyBox_;
    connect(box, &FrequencyBox::focusGained, this, &SidePanel::onFrequencyFocusGained);
    connect(box, &FrequencyBox::focusLost, this, &SidePanel::onFrequencyFocusLost);
    connect(box, &FrequencyBox::mouseReleased, this, &SidePanel::onFrequencyBoxReleased);
    connect(box, &QLineEdit::returnPressed, this, &SidePanel::onFrequencyEnter);
    connect(box, &FrequencyBox::escapePressed, this, &SidePanel::onFrequencyEscape);
    connect(box, &FrequencyBox::wheelTurned, this, &SidePanel::onFrequencyWheel);
}

void SidePanel::onFrequencyFocusGained()
{
    focusClicks_ = 1;
    emit editingStarted(side_);
}

// The first click after the focus arrives selects the whole text, ready to be typed over.
void SidePanel::onFrequencyBoxReleased()
{
    if (focusClicks_ != 1)
        return;
    frequencyBox_->selectAll();
    focusClicks_ = 2;
}

void SidePanel::onFrequencyFocusLost()
{
    emit editingEnded(side_);
    focusClicks_ = 0;
    // Typing left behind without Enter is no longer what the wheel starts from.
    frequencyBox_->setModified(false);
}

void SidePanel::onFrequencyEnter()
{
    QApplication::beep();
    const std::string typed = frequencyBox_->text().toStdString();
    // Sent, a text that is no frequency would tune to another one ("145,5" to 145 MHz):
    // it stays in the box to be put right, marked with the reason.
    const std::string problem = TypedFrequencyProblem(typed);
    if (!problem.empty()) {
        frequencyBox_->mark(QString::fromStdString(problem));
        return;
    }
    emit frequencyEntered(side_, typed);
}

// Escape gives up the typing, a refused text included: the box shows the receiver's
// frequency again, selected, ready to be typed over.
void SidePanel::onFrequencyEscape()
{
    FrequencyBox* box = frequencyBox_;
    box->clearMark();
    if (!reportedFrequency_.isEmpty())
        box->setText(reportedFrequency_);
    box->setModified(false);
    box->selectAll();
}

void SidePanel::onFrequencyWheel(int character, int notches)
{
    FrequencyBox* box = frequencyBox_;
    // What the user is typing wins over the wheel.
    if (box->hasFocus() && box->isModified())
        return;
    const std::string shown = box->text().toStdString();
    const auto hz = FrequencyHz(shown);
    const auto step = DigitStepHz(shown, static_cast<std::size_t>(character));
    if (!hz || !step)
        return;
    const long long target = std::clamp(*hz + notches * *step, kLowestFrequencyHz, kHighestFrequencyHz);
    if (target == *hz)
        return;
    box->clearMark();
    box->setText(QString::fromStdString(MHzText(target)));
    // Notches that come before the last tuning went out move that tuning on: a fast spin
    // queues one, for where it stops, instead of one per notch.
    emit frequencyStepped(side_, target);
}

void SidePanel::takeReportedFrequency(const QString& text, bool show)
{
    reportedFrequency_ = text;
    if (!show)
        return;
    // An unchanged frequency needs no repaint: it comes back twice a second.
    if (frequencyBox_->text() != reportedFrequency_)
        frequencyBox_->setText(reportedFrequency_);
    frequencyBox_->setEnabled(true);
}

void SidePanel::forgetFrequency()
{
    reportedFrequency_ = QStringLiteral(".");
    frequencyBox_->setText(reportedFrequency_);
    focusClicks_ = 0;
}
