// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A menu entry's caption as the user reads it: the '&' that marks its Alt letter is not
// shown.
#include <QAction>
#include <QString>

inline QString MenuCaption(const QAction* action) { return action->text().remove(QLatin1Char('&')); }
