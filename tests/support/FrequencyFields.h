// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields that show each side's frequency, found by their object names: the front
// panel's two display lines and the tables window's frequency boxes.
#include <QString>
#include <QWidget>

// side 0 is MAIN, 1 SUB.
inline QString FrontPanelFrequencyName(int side)
{
    return side == 0 ? QStringLiteral("mainFrequency") : QStringLiteral("subFrequency");
}

// The MAIN side's field of whichever panel window `window` is.
inline QWidget* MainFrequencyField(const QWidget* window)
{
    const bool frontPanel = window->objectName() == QLatin1String("FrontPanelWindow");
    return window->findChild<QWidget*>(frontPanel ? FrontPanelFrequencyName(0) : QStringLiteral("mainFrequencyBox"));
}
