// SPDX-License-Identifier: GPL-3.0-or-later
// Ten preset buttons per side: a click recalls the preset's frequency, or, with the side's
// Memory box ticked, opens the memory setting dialog for it; a frequency list row dropped on
// one becomes that preset.
#include "AppSettings.h"
#include "ChirpCsv.h"
#include "FrequencyBox.h"
#include "MemoryDialog.h"
#include "PresetGrid.h"
#include "RefusalNote.h"
#include "SettingsStore.h"
#include "SidePanel.h"
#include "TablesWindow.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
// The settings' slots: MAIN's ten, then SUB's.
int SlotOf(Side side, int preset) { return SideIndex(side) * PresetGrid::kPresets + preset; }
}  // namespace

void TablesWindow::showPresetTitles()
{
    for (Side side : kSides)
        for (int preset = 0; preset < PresetGrid::kPresets; ++preset)
            sidePanel(side)->presetGrid()->setTitle(
                preset, QString::fromStdString(settings_.slot(SlotOf(side, preset))->title()));
}

void TablesWindow::editPreset(Side side, int preset)
{
    const int index = SlotOf(side, preset);
    MemoryDialog dialog(settings_, index);
    dialog.keepAbove(this);
    if (dialog.exec() == QDialog::Accepted) {
        sidePanel(side)->presetGrid()->setTitle(preset, QString::fromStdString(settings_.slot(index)->title()));
        // A crash or a power cut before the window closes must not cost the new preset.
        store_.save();
        emit presetsChanged();
    }
    for (SidePanel* panel : sidePanels_)
        panel->presetGrid()->memoryBox()->setChecked(false);
}

void TablesWindow::takeDroppedRow(Side side, int preset, const std::string& name, const std::string& frequency)
{
    const int index = SlotOf(side, preset);
    // The import's rule and words: a row is a preset as the settings file can keep it.
    ChirpRow row;
    row.name = name;
    row.frequency = frequency;
    if (const std::string refusal = ChirpRowRefusal(row); !refusal.empty()) {
        if (!refusalNote_)
            refusalNote_ = new RefusalNote(this);
        refusalNote_->showAt(presetButton(side, preset),
                             QString::fromStdString(PresetName(index) + " \"" + name + "\": " + refusal),
                             FrequencyBox::MarkMs);
        return;
    }
    settings_.slot(index)->set(name, frequency);
    sidePanel(side)->presetGrid()->setTitle(preset, QString::fromStdString(name));
    // As the memory dialog's OK: on disk at once.
    store_.save();
    emit presetsChanged();
}

void TablesWindow::onPresetRecalled(Side side, int preset)
{
    // The lines of a frequency typed into the side's box.
    driver_->receiver().tuneTyped(side, settings_.slot(SlotOf(side, preset))->frequency());
}
