// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionEnd.h"

#include "SettingsStore.h"

#include <QGuiApplication>
#include <QSessionManager>

void SaveSettingsWhenSessionEnds(QObject* context, const SettingsStore& store)
{
    // Direct: the process may be gone before a queued call would run.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, context, [&store](QSessionManager&) { store.save(); },
        Qt::DirectConnection);
}
