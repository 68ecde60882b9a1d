#include "SessionEnd.h"

#include "AppSettings.h"

#include <QGuiApplication>
#include <QSessionManager>

void SaveSettingsWhenSessionEnds(QObject* context, const std::string& settingsPath)
{
    // Direct: the process may be gone before a queued call would run.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, context,
        [settingsPath](QSessionManager&) { SaveSettings(settingsPath); }, Qt::DirectConnection);
}
