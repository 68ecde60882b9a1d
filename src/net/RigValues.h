// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the network protocol's values and the receiver's: Hz and the frequency text,
// 0.0-1.0 and the bars, mode names.
#include "RigBackend.h"

#include <optional>
#include <string>

// The receiver's range of the level's bar: 30 for the volume, 9 for the squelch.
int BarMax(RigLevel level);

// 0.0-1.0 to the nearest bar step (halves to even), clamped to the bar.
int BarValue(double fraction, int max);
double BarFraction(int value, int max);

const char* RigModeName(RigMode mode);  // also the receiver's word for it
std::optional<RigMode> RigModeFromName(const std::string& name);
// The mode at a position of the side's mode list, as a mode reply reads.
std::optional<RigMode> RigModeOfSide(int side, int position);
// The modes a side takes: all on MAIN, FM and AM on SUB.
bool SideTakesMode(int side, RigMode mode);
// A typical passband of the mode in Hz, as Hamlib's own rigs state theirs.
int NormalPassbandHz(RigMode mode);
