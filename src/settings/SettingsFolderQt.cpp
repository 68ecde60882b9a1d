// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFolderQt.h"

#include "SettingsFolder.h"

#include <QCoreApplication>

QString SettingsFolder()
{
    // Worked out anew at each call; it makes no folder and may be empty.
    return QString::fromStdString(SettingsFolderFor(QCoreApplication::applicationDirPath().toStdString()));
}
