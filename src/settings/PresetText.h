// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a preset's title and frequency may hold: the settings file splits a line at "=" and
// a preset at "|", and ends it at a line break, so a text holding one would come back cut.
#include <string>
#include <string_view>

// The separators the text holds, named for a sentence ("\"|\" or a line break"); empty
// when the settings file keeps the text as it is.
std::string PresetTextSeparators(std::string_view text);
