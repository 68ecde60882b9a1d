// SPDX-License-Identifier: GPL-3.0-or-later
// A side panel's bars, lists and tone squelch type: the user's changes go out as signals;
// a reply sets its control with the control's signals blocked, so nothing goes back.
#include "SidePanel.h"

#include "ClickLabel.h"
#include "FrequencyBox.h"

#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

void SidePanel::connectControls()
{
    connect(volumeBar_, &QScrollBar::valueChanged, this, &SidePanel::onVolumeBarMoved);
    connect(squelchBar_, &QScrollBar::valueChanged, this, &SidePanel::onSquelchBarMoved);
    for (ClickLabel* label : {tab_, sideName_, volumeCaption_, squelchCaption_})
        connect(label, &ClickLabel::clicked, this, [this] { emit selectRequested(side_); });
    // Selection, not the current row: a list that merely gains the focus moves its
    // current row without selecting anything, and must not send.
    for (QListWidget* list : {modeList_, toneList_, dcsList_, trainList_})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { onListSelectionChanged(list); });
    // An option button "clicks" when it becomes selected, by the user or by a reply;
    // one that is selected already stays silent.
    for (std::size_t k = 0; k < squelchTypeButtons_.size(); ++k)
        connect(squelchTypeButtons_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                emit squelchTypeChosen(side_, static_cast<SquelchType>(k));
        });
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A bar that gains the focus brings its side's panel to the front.
    if (event->type() == QEvent::FocusIn && MovesBetweenControls(static_cast<QFocusEvent*>(event)->reason())
        && (watched == volumeBar_ || watched == squelchBar_))
        emit selectRequested(side_);
    return QWidget::eventFilter(watched, event);
}

void SidePanel::onVolumeBarMoved(int volume)
{
    volumeCaption_->setText(QStringLiteral("VOL %1").arg(volume));
    emit volumeChanged(side_, volume);
}

void SidePanel::onSquelchBarMoved(int squelch)
{
    squelchCaption_->setText(QStringLiteral("SQL %1").arg(squelch));
    emit squelchChanged(side_, squelch);
}

int SidePanel::volume() const { return volumeBar_->value(); }

void SidePanel::setVolume(int volume) { volumeBar_->setValue(volume); }

namespace {

// The bar takes the value without signalling it; its caption follows where the value changed.
bool SetSilently(QScrollBar* bar, int value)
{
    const int before = bar->value();
    const QSignalBlocker blocker(bar);
    bar->setValue(value);
    return bar->value() != before;
}

}  // namespace

void SidePanel::showVolume(int volume)
{
    if (SetSilently(volumeBar_, volume))
        volumeCaption_->setText(QStringLiteral("VOL %1").arg(volumeBar_->value()));
}

void SidePanel::showSquelch(int squelch)
{
    if (SetSilently(squelchBar_, squelch))
        squelchCaption_->setText(QStringLiteral("SQL %1").arg(squelchBar_->value()));
}

void SidePanel::onListSelectionChanged(QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const int position = list->row(selected.first());
    if (list == modeList_) {
        if (const auto mode = ModeAt(side_, position))
            emit modeChosen(side_, *mode);
    } else if (list == toneList_) {
        emit toneChosen(side_, position);
    } else if (list == dcsList_) {
        emit dcsChosen(side_, position);
    } else {
        emit trainChosen(side_, position);
    }
}

// -1 clears the selection; anything outside the list is not the receiver's state as we
// know it and is left alone.
void SidePanel::selectFromReply(QListWidget* list, int position)
{
    const QSignalBlocker blocker(list);
    list->setCurrentRow(position);
}

void SidePanel::showMode(Mode mode) { selectFromReply(modeList_, ModePosition(side_, mode).value_or(-1)); }
void SidePanel::showTone(int position) { selectFromReply(toneList_, position); }
void SidePanel::showDcs(int position) { selectFromReply(dcsList_, position); }
void SidePanel::showTrain(int position) { selectFromReply(trainList_, position); }

void SidePanel::showSquelchType(SquelchType type)
{
    squelchTypeButtons_.at(static_cast<std::size_t>(type))->setChecked(true);
}

void SidePanel::showStale(bool stale)
{
    // Grey on the box's white still reads well; the window's own text colour is fresh.
    static const QColor kStaleText(128, 128, 128);
    const QColor fresh = palette().color(QPalette::Text);
    QPalette p = frequencyBox_->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Text, stale ? kStaleText : fresh);
    frequencyBox_->setPalette(p);
}
