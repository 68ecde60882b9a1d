// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who runs the program, as a name's part: the user id on POSIX systems, the user name on
// Windows (UserIdPosix.cpp, UserIdWin.cpp).
#include <QString>

QString UserId();
