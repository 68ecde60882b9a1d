// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records every event of a link driver in a line log, for as long as the driver lives.
#include "LineLog.h"

#include <memory>

class LinkDriver;

void FeedLineLog(std::shared_ptr<LineLog> log, LinkDriver& driver);
