#include "LinkProfile.h"

#include "Commands.h"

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
    p.waitOnSuspendedStep = true;
    return p;
}

LinkProfile LinkProfile::Tables()
{
    LinkProfile p;
    p.tickPeriodMs = 50;
    p.firstStep = -2;
    p.cycle = {
        {cmd::FrequencyQuery(0)},
        {cmd::FrequencyQuery(1)},  // -2, -1
        {cmd::SquelchQuery(0)},
        {cmd::SquelchQuery(1)},  // 0, 1
        {cmd::VolumeQuery(0)},
        {cmd::VolumeQuery(1)},  // 2, 3
        {cmd::ModeQuery(0)},
        {cmd::ModeQuery(1)},  // 4, 5
        {cmd::ToneQuery(0)},
        {cmd::ToneQuery(1)},  // 6, 7
        {cmd::DcsQuery(0)},
        {cmd::DcsQuery(1)},  // 8, 9
        {cmd::TrainQuery(0)},
        {cmd::TrainQuery(1)},  // 10, 11
        {cmd::SquelchTypeQuery(0)},
        {cmd::SquelchTypeQuery(1)},  // 12, 13
        {cmd::FrequencyQuery(0), true},
        {cmd::FrequencyQuery(1), true},  // 14, 15
    };
    p.loopStep = 14;
    p.fullReadStep = 13;
    return p;
}
