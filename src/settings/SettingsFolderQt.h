// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings folder of this Qt program (SettingsFolder.h), from its executable's folder.
// Needs a QCoreApplication.
#include <QString>

QString SettingsFolder();
