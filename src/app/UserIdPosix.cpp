// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserId.h"

#include <unistd.h>

// The real user id in decimal digits, such as 1000.
QString UserId() { return QString::number(::getuid()); }
