// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserId.h"

// Read from the environment; empty when USERNAME is not set.
QString UserId() { return qEnvironmentVariable("USERNAME"); }
