#include "SettingsFolderQt.h"

#include "SettingsFolder.h"

#include <QCoreApplication>

QString SettingsFolder()
{
    return QString::fromStdString(SettingsFolderFor(QCoreApplication::applicationDirPath().toStdString()));
}
