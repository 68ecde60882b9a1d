// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows asks every program before it ends the session (log-off, shutdown) and ends the
// process soon after, without closing its windows. Qt passes the question on as
// commitDataRequest; the settings are saved there. The program keeps running, so a log-off
// that is cancelled costs nothing, and a session manager on X that asks at a checkpoint
// only gets the file written.
#include <QObject>

#include <string>

class SettingsStore;

// While context lives, each question of the session saves the store.
void SaveSettingsWhenSessionEnds(QObject* context, const SettingsStore& store);
