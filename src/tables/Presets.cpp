// SPDX-License-Identifier: GPL-3.0-or-later
// Ten preset buttons per side: a click recalls the preset's frequency, or, with the side's
// Memory box ticked, opens the memory setting dialog for it.
#include "AppSettings.h"
#include "MemoryDialog.h"
#include "SettingsStore.h"
#include "TablesWindow.h"

#include <QCheckBox>
#include <QPushButton>

void TablesWindow::connectPresets()
{
    for (int index = 0; index < 20; ++index)
        connect(Command1[index], &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
}

void TablesWindow::Command1_Click(int index)
{
    const int side = index <= 9 ? 0 : 1;
    if (Check1[side]->isChecked())
        editPreset(index);
    else
        recallPreset(index);
}

void TablesWindow::editPreset(int index)
{
    MemoryDialog dialog(settings_, index);
    dialog.keepAbove(this);
    if (dialog.exec() == QDialog::Accepted) {
        Command1[index]->setText(QString::fromStdString(settings_.slot(index)->title()));
        // A crash or a power cut before the window closes must not cost the new preset.
        store_.save();
    }
    Check1[0]->setChecked(false);
    Check1[1]->setChecked(false);
}

void TablesWindow::recallPreset(int index)
{
    // The lines of a frequency typed into the side's box.
    queueTuning(index <= 9 ? 0 : 1, settings_.slot(index)->frequency());
}
