// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkProfile.h"

#include "wire/Commands.h"

// Holds the poll cycles of the two windows as data and finds a step by its number. Numbers count
// from firstStep, which may be negative, so it is subtracted before indexing; a number outside the
// cycle gives null. The pointer returned leads into cycle and holds only while that vector is
// unchanged.
const PollStep* LinkProfile::step(int number) const
{
    const int index = number - firstStep;
    if (index < 0 || index >= static_cast<int>(cycle.size()))
        return nullptr;
    return &cycle[static_cast<std::size_t>(index)];
}

LinkProfile LinkProfile::FrontPanel()
{
    LinkProfile p;
    p.tickPeriodMs = 200;
    p.firstStep = 0;
    p.cycle = {{cmd::FrequencyQuery(0), true}, {cmd::FrequencyQuery(1), true}};
    p.loopStep = 0;
    // Both steps are frequency steps, so with polling off there is no other step to pass on to.
    p.waitOnSuspendedStep = true;
    return p;
}

LinkProfile LinkProfile::Tables()
{
    LinkProfile p;
    p.tickPeriodMs = 50;
    p.firstStep = -2;
    // Steps -2 to 13: the full read, MAIN then SUB of each query; 14 and 15: the frequencies.
    using Query = std::string (*)(int);
    for (Query query : {cmd::FrequencyQuery, cmd::SquelchQuery, cmd::VolumeQuery, cmd::ModeQuery, cmd::ToneQuery,
                        cmd::DcsQuery, cmd::TrainQuery, cmd::SquelchTypeQuery})
        for (int side : {0, 1})
            p.cycle.push_back({query(side), false});
    for (int side : {0, 1})
        p.cycle.push_back({cmd::FrequencyQuery(side), true});
    // Eight queries for two sides make sixteen steps from -2, ending at 13. Another query would
    // move both numbers up by two.
    p.loopStep = 14;
    p.fullReadStep = 13;
    return p;
}
