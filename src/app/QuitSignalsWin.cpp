// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitSignals.h"

// Windows has no quit signals for a windowed program: log-off and shut-down reach it
// through the session manager, and a kill cannot be caught. Nothing to install.
QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {}

QuitSignals::~QuitSignals() = default;

void QuitSignals::readPipe() {}
