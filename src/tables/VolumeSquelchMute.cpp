// SPDX-License-Identifier: GPL-3.0-or-later
// Volume and squelch bars of each side, and the mute button for both sides.
#include "ClickLabel.h"
#include "TablesWindow.h"

#include <QPushButton>
#include <QScrollBar>

namespace {
const QString kNotReady = QStringLiteral("-");
const QString kMute = QStringLiteral("Mute");
const QString kResume = QStringLiteral("Mute(Resume)");
}  // namespace

void TablesWindow::connectVolumeSquelchMute()
{
    for (int side = 0; side < 2; ++side) {
        connect(HScrollVOL[side], &QScrollBar::valueChanged, this, [this, side](int v) { HScrollVOL_Change(side, v); });
        connect(HScrollSQL[side], &QScrollBar::valueChanged, this, [this, side](int v) { HScrollSQL_Change(side, v); });
        connect(LabelVol[side], &ClickLabel::clicked, this, [this, side] { Label1_Click(side); });
        connect(LabelSql[side], &ClickLabel::clicked, this, [this, side] { Label1_Click(side); });
    }
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void TablesWindow::HScrollVOL_Change(int side, int value)
{
    LabelVol[side]->setText(QStringLiteral("VOL %1").arg(value));
    if (volFromReply_)
        return;
    driver_->receiver().setVolume(SideAt(side), value);
    // A volume the user sets while muted ends the muted state: nothing is restored later.
    if (Command2->text() == kResume)
        Command2->setText(kMute);
}

void TablesWindow::HScrollSQL_Change(int side, int value)
{
    LabelSql[side]->setText(QStringLiteral("SQL %1").arg(value));
    if (!sqlFromReply_)
        driver_->receiver().setSquelch(SideAt(side), value);
}

// The caption is "-" while the bars are moved, so their change handling does not take
// the move for the user's and end the muted state.
void TablesWindow::Command2_Click()
{
    const QString caption = Command2->text();
    if (caption == kMute) {
        savedVolume_ = {HScrollVOL[0]->value(), HScrollVOL[1]->value()};
        Command2->setText(kNotReady);
        HScrollVOL[0]->setValue(0);
        HScrollVOL[1]->setValue(0);
        Command2->setText(kResume);
    } else if (caption == kResume) {
        Command2->setText(kNotReady);
        HScrollVOL[0]->setValue(savedVolume_[0]);
        HScrollVOL[1]->setValue(savedVolume_[1]);
        Command2->setText(kMute);
    }
}
