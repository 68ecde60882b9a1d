#include "RigValues.h"

#include "FrequencyText.h"
#include "TextValue.h"

#include <cmath>

int BarMax(RigLevel level) { return level == RigLevel::Volume ? kVolumeBarMax : kSquelchBarMax; }

std::optional<std::string> FrequencyFieldOf(long long hz)
{
    if (hz < 0 || hz >= 10'000'000'000LL)
        return std::nullopt;
    return FrequencyField(MHzText(hz));
}

std::optional<long long> HzFromFrequencyText(const std::string& text)
{
    const std::string t = TrimSpaces(text);
    if (t.empty() || t.find_first_of("0123456789") == std::string::npos || t.find('-') != std::string::npos)
        return std::nullopt;
    const double mhz = NumberValue(t);
    if (!(mhz >= 0) || mhz > 1e6)
        return std::nullopt;
    return RoundHalfEven(mhz * 1e6);
}

int BarValue(double fraction, int max)
{
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return max;
    return static_cast<int>(RoundHalfEven(fraction * max));
}

double BarFraction(int value, int max)
{
    if (max <= 0 || value <= 0)
        return 0;
    return value >= max ? 1.0 : static_cast<double>(value) / max;
}

namespace {
const char* const kModeNames[] = {"FM", "WFM", "AM", "LSB", "USB", "CW"};
}

const char* RigModeName(RigMode mode) { return kModeNames[static_cast<int>(mode)]; }

std::optional<RigMode> RigModeFromName(const std::string& name)
{
    for (int i = 0; i < 6; ++i)
        if (name == kModeNames[i])
            return static_cast<RigMode>(i);
    return std::nullopt;
}

bool SideTakesMode(int side, RigMode mode) { return side == 0 || mode == RigMode::FM || mode == RigMode::AM; }

int NormalPassbandHz(RigMode mode)
{
    switch (mode) {
    case RigMode::FM:
        return 15'000;
    case RigMode::WFM:
        return 230'000;
    case RigMode::AM:
        return 8'000;
    case RigMode::LSB:
    case RigMode::USB:
        return 2'400;
    case RigMode::CW:
        return 500;
    }
    return 0;
}
