// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tables window's own controls sit, and its parts.
#include "ControlPlacing.h"
#include "FrequencyBox.h"
#include "MuteButton.h"
#include "OutputSelector.h"
#include "SidePanel.h"
#include "TablesWindow.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>

namespace {
constexpr int kClientWidth = 10875;
constexpr int kClientHeight = 6120;
}  // namespace

void TablesWindow::buildControls()
{
    setWindowTitle(QStringLiteral("VQ-R30"));
    setFont(SizedFont(9));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The background first, so that everything else lies on it.
    lowerBackground_ = Place(new QLabel(client), QStringLiteral("lowerBackground"), 120, 2280, 10650, 3015);
    Fill(lowerBackground_, SidePanel::colourOf(Side::Main));
    for (Side side : kSides)
        sidePanels_[SideIndex(side)] = new SidePanel(side, client);
    // Tab runs across both sides' boxes and bars before it goes down the lower panel.
    const SidePanel* main = sidePanel(Side::Main);
    const SidePanel* sub = sidePanel(Side::Sub);
    setTabOrder(main->squelchBar(), sub->frequencyBox());
    setTabOrder(sub->frequencyBox(), sub->volumeBar());
    setTabOrder(sub->volumeBar(), sub->squelchBar());
    selectSide(Side::Main);

    activityIndicator_ =
        Place(new QLabel(QStringLiteral("."), client), QStringLiteral("activityIndicator"), 240, 5400, 255, 255);
    // A face with a small ascent: in this 17-pixel box the dot (or X) must stay in sight.
    activityIndicator_->setFont(SizedFont(14, kConsoleFont));

    muteButton_ = Place(new MuteButton(client), QStringLiteral("muteButton"), 4560, 5520, 1815, 375);
    outputSelector_ = Place(new OutputSelector(client), QStringLiteral("outputSelector"), 8040, 5400, 2655, 615);

    // The mute button holds the focus when the window opens, so no box is being edited.
    muteButton_->setFocus(Qt::OtherFocusReason);
}
