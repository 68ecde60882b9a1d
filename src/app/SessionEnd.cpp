// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionEnd.h"

#include "AppSettings.h"

#include <QGuiApplication>
#include <QSessionManager>

void SaveSettingsWhenSessionEnds(QObject* context, const Settings& settings, const std::string& settingsPath)
{
    // Direct: the process may be gone before a queued call would run.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, context,
        [&settings, settingsPath](QSessionManager&) { SaveSettings(settingsPath, settings); }, Qt::DirectConnection);
}
