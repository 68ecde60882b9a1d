// SPDX-License-Identifier: GPL-3.0-or-later
// Mode, tone, DCS and train lists, tone squelch type and output buttons, and the side tabs.
#include "ClickLabel.h"
#include "TablesWindow.h"
#include "Twips.h"

#include "CaptionFrame.h"
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

void TablesWindow::connectModeToneOutput()
{
    for (int index : {0, 2, 3, 4, 5, 7, 8, 9}) {
        // Selection, not the current row: a list that merely gains the focus moves its
        // current row without selecting anything, and must not send.
        connect(List2[index], &QListWidget::itemSelectionChanged, this, [this, index] { List2_Click(index); });
    }
    // An option button "clicks" when it becomes selected, by the user or by a reply;
    // one that is selected already stays silent.
    for (int index = 0; index < 3; ++index)
        connect(Option1[index], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                Option1_Click(index);
        });
    for (int index = 0; index < 10; ++index)
        connect(Option2[index], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                Option2_Click(index);
        });
    for (int side = 0; side < 2; ++side) {
        connect(Label1[side], &ClickLabel::clicked, this, [this, side] { Label1_Click(side); });
        connect(Label3[side], &ClickLabel::clicked, this, [this, side] { Label1_Click(side); });
    }
}

void TablesWindow::List2_Click(int index)
{
    if (listFromReply_)
        return;
    const QList<QListWidgetItem*> selected = List2[index]->selectedItems();
    if (selected.isEmpty())
        return;
    const int position = List2[index]->row(selected.first());
    const Side side = SideAt(index / 5);
    Receiver& receiver = driver_->receiver();
    switch (index % 5) {
    case 0:
        if (const auto mode = ModeAt(side, position))
            receiver.setMode(side, *mode);
        break;
    case 2:
        receiver.setTone(side, position);
        break;
    case 3:
        receiver.setDcs(side, position);
        break;
    case 4:
        receiver.setTrain(side, position);
        break;
    default:
        break;
    }
}

// Audio, DET, IQ.
void TablesWindow::Option1_Click(int index) { driver_->receiver().setOutput(static_cast<Output>(index)); }

// The buttons stand in the order of the squelch types.
void TablesWindow::Option2_Click(int index)
{
    driver_->receiver().setSquelchType(SideAt(index / 5), static_cast<SquelchType>(index % 5));
}

void TablesWindow::Label1_Click(int side)
{
    const int other = 1 - side;
    Label1[side]->resize(Label1[side]->width(), TwipsToPx(2295));
    Label1[other]->resize(Label1[other]->width(), TwipsToPx(2175));
    Label2[side]->show();
    Label2[other]->hide();
    QPalette p = Label6->palette();
    p.setColor(QPalette::Window, sideColour(side));
    Label6->setPalette(p);
    Frame3[side]->show();
    Frame3[other]->hide();
}
