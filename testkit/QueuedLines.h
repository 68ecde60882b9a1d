// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What waits to be sent on a link, in order: the send slot, then the ring.
#include "PanelLink.h"

#include <string>
#include <vector>

inline std::vector<std::string> QueuedLines(const PanelLink& link)
{
    std::vector<std::string> out;
    if (!link.nextCommand.empty())
        out.push_back(link.nextCommand);
    for (int i = link.queueRead; i != link.queueWrite; i = (i + 1) % PanelLink::QueueSize)
        out.push_back(link.commandQueue[i]);
    return out;
}
