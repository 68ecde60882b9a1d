// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetGrid.h"

#include "ControlPlacing.h"
#include "ElidingButton.h"
#include "FrequencyRowDrag.h"

#include <QCheckBox>
#include <QDropEvent>

#include <algorithm>

namespace {

// The grid's place in the lower panel: around the buttons and the Memory box.
constexpr int kLeft = 6360, kTop = 120, kWidth = 10215 - kLeft, kHeight = 2775 - kTop;

// Controls given in the lower panel's twips land on the same pixels as if placed there.
template <class W> W* PlaceInPanel(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    // Converts both corners to pixels before subtracting, since a difference taken in twips could
    // round to another pixel. P1, given at 6360, 120, lands on the grid's own 0, 0.
    w->setGeometry(TwipsRect(left, top, width, height).translated(-TwipsRect(kLeft, kTop, 0, 0).topLeft()));
    return w;
}

}  // namespace

PresetGrid::PresetGrid(Side side, QWidget* lowerPanel) : QWidget(lowerPanel), side_(side)
{
    const QString sideName = side == Side::Main ? QStringLiteral("main") : QStringLiteral("sub");
    Place(this, sideName + QStringLiteral("PresetGrid"), kLeft, kTop, kWidth, kHeight);
    for (int k = 0; k < kPresets; ++k) {
        // Five to a column: P7 has k = 6, so it stands at left 8400 and top 120 + 1 * 480 = 600.
        const int left = k < 5 ? 6360 : 8400;
        const int top = 120 + (k % 5) * 480;
        const QString caption = QStringLiteral("P%1").arg(k + 1);
        // A long title shows its beginning, and whole as the tip.
        buttons_[k] = PlaceInPanel(new ElidingButton(caption, this), sideName + QStringLiteral("Preset%1").arg(k + 1),
                                   left, top, 1815, 375);
        buttons_[k]->setFont(SizedFont(9));
        connect(buttons_[k], &QPushButton::clicked, this, [this, k] { onPresetClicked(k); });
        // Qt delivers drags only to a widget that accepts drops; the filter then takes them before
        // the button does.
        buttons_[k]->setAcceptDrops(true);
        buttons_[k]->installEventFilter(this);
    }
    memoryBox_ = PlaceInPanel(new QCheckBox(QStringLiteral("Memory"), this), sideName + QStringLiteral("MemoryBox"),
                              9360, 2520, 975, 255);
}

void PresetGrid::setTitle(int preset, const QString& title) { button(preset)->setText(title); }

bool PresetGrid::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QWidget::eventFilter(watched, event);
    // The button's position in the array is the preset number that rowDropped reports.
    const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
    if (at == buttons_.end())
        return QWidget::eventFilter(watched, event);
    // Drag enter and move events derive from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<DraggedFrequencyRow> row = DraggedFrequencyRowOf(drop->mimeData());
    // Data that holds no frequency row is turned down, and true keeps the button from handling the
    // event itself.
    if (!row) {
        drop->ignore();
        return true;
    }
    // Enter and move must be accepted too, or Qt would not deliver the drop; only the drop itself
    // emits.
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        emit rowDropped(side_, static_cast<int>(at - buttons_.begin()), row->name, row->frequency);
    return true;
}

// The box is read at the moment of the click and left as it is; TablesWindow::editPreset unticks
// it once its dialog is done.
void PresetGrid::onPresetClicked(int preset)
{
    if (memoryBox_->isChecked())
        emit editRequested(side_, preset);
    else
        emit recallRequested(side_, preset);
}
