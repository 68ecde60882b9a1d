// Typing a frequency into a side's box: Enter tunes that side. While a box has the focus,
// the polled frequency of its side is not shown, so polling does not overwrite the typing.
#include "AppSettings.h"
#include "Commands.h"
#include "Form4.h"
#include "FrequencyBox.h"
#include "TextValue.h"

#include <QApplication>
#include <QPushButton>

void Form4::connectFrequencyEntry()
{
    for (int side = 0; side < 2; ++side) {
        FrequencyBox* box = Text2[side];
        connect(box, &FrequencyBox::focusGained, this, [this, side] { Text2_GotFocus(side); });
        connect(box, &FrequencyBox::focusLost, this, [this, side] { Text2_LostFocus(side); });
        connect(box, &FrequencyBox::mouseReleased, this, [this, side] { Text2_MouseUp(side); });
        connect(box, &QLineEdit::returnPressed, this, [this, side] { Text2_Enter(side); });
    }
}

void Form4::Text2_GotFocus(int side)
{
    focusClicks_[side] = 1;
    editingSide_ = side;
    Label1_Click(side);
}

// The first click after the focus arrives selects the whole text, ready to be typed over.
void Form4::Text2_MouseUp(int side)
{
    if (focusClicks_[side] != 1)
        return;
    Text2[side]->selectAll();
    focusClicks_[side] = 2;
}

void Form4::Text2_LostFocus(int side)
{
    editingSide_ = -1;
    focusClicks_[side] = 0;
}

void Form4::Text2_Enter(int side)
{
    QApplication::beep();
    const std::string typed = Text2[side]->text().toStdString();
    driver_->addCommand(cmd::SetFrequency(side, typed));
    driver_->addCommand(cmd::ModeQuery(side));
    // With polling suspended nothing else would read the new frequency back.
    if (NumberValue(AppSettings.FrqPoling) == 0)
        driver_->addCommand(cmd::FrequencyQuery(side));
    Command2->setFocus(Qt::OtherFocusReason);
}
