// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a frequency into a side's box: Enter tunes that side. While a box has the focus,
// the polled frequency of its side is not shown, so polling does not overwrite the typing.
// The wheel over a digit of the box tunes by one step of that digit per notch.
#include "FrequencyBox.h"
#include "FrequencyText.h"
#include "TablesWindow.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>

void TablesWindow::connectFrequencyEntry()
{
    for (int side = 0; side < 2; ++side) {
        FrequencyBox* box = Text2[side];
        connect(box, &FrequencyBox::focusGained, this, [this, side] { Text2_GotFocus(side); });
        connect(box, &FrequencyBox::focusLost, this, [this, side] { Text2_LostFocus(side); });
        connect(box, &FrequencyBox::mouseReleased, this, [this, side] { Text2_MouseUp(side); });
        connect(box, &QLineEdit::returnPressed, this, [this, side] { Text2_Enter(side); });
        connect(box, &FrequencyBox::escapePressed, this, [this, side] { Text2_Escape(side); });
        connect(box, &FrequencyBox::wheelTurned, this,
                [this, side](int character, int notches) { Text2_Wheel(side, character, notches); });
    }
}

void TablesWindow::Text2_GotFocus(int side)
{
    focusClicks_[side] = 1;
    editingSide_ = side;
    Label1_Click(side);
}

// The first click after the focus arrives selects the whole text, ready to be typed over.
void TablesWindow::Text2_MouseUp(int side)
{
    if (focusClicks_[side] != 1)
        return;
    Text2[side]->selectAll();
    focusClicks_[side] = 2;
}

void TablesWindow::Text2_LostFocus(int side)
{
    editingSide_ = -1;
    focusClicks_[side] = 0;
    // Typing left behind without Enter is no longer what the wheel starts from.
    Text2[side]->setModified(false);
}

void TablesWindow::Text2_Enter(int side)
{
    QApplication::beep();
    const std::string typed = Text2[side]->text().toStdString();
    // Sent, a text that is no frequency would tune to another one ("145,5" to 145 MHz):
    // it stays in the box to be put right, marked with the reason.
    const std::string problem = TypedFrequencyProblem(typed);
    if (!problem.empty()) {
        Text2[side]->mark(QString::fromStdString(problem));
        return;
    }
    queueTuning(side, typed);
    Command2->setFocus(Qt::OtherFocusReason);
}

// Escape gives up the typing, a refused text included: the box shows the receiver's
// frequency again, selected, ready to be typed over.
void TablesWindow::Text2_Escape(int side)
{
    FrequencyBox* box = Text2[side];
    box->clearMark();
    if (!reportedFrequency_[side].isEmpty())
        box->setText(reportedFrequency_[side]);
    box->setModified(false);
    box->selectAll();
}

void TablesWindow::queueTuning(int side, const std::string& text) { driver_->receiver().tuneTyped(SideAt(side), text); }

void TablesWindow::Text2_Wheel(int side, int character, int notches)
{
    FrequencyBox* box = Text2[side];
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
    driver_->receiver().tune(SideAt(side), target);
}
