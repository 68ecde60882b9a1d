// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frequencies as the user types them and as the receiver reports them: which typed texts
// the ten-digit field carries as typed, the receiver's tuning range, and what one step of
// a digit is worth.
#include <cstddef>
#include <optional>
#include <string>

// The receiver tunes from 0.1 MHz to 1300 MHz.
inline constexpr long long kLowestFrequencyHz = 100'000;
inline constexpr long long kHighestFrequencyHz = 1'300'000'000;
// The ten-digit field of a tuning carries frequencies below 10 GHz: four digits of whole
// MHz, as typed texts hold at most.
inline constexpr long long kFrequencyFieldLimitHz = 10'000'000'000;

// Why a typed text is no frequency that the ten-digit field would carry as typed; empty
// when it is one. A frequency is MHz: blanks around it, an optional '+', at most four
// whole digits, an optional point and at most six digits after it (more only if zeros).
std::string TypedFrequencyProblem(const std::string& text);

// A text that passes that check, in Hz; nothing for any other text.
std::optional<long long> FrequencyHz(const std::string& text);

// Hz as MHz with six decimals, the way the receiver reports it and cmd::SetFrequency
// takes a typed one: "145.500000" (a negative value keeps its sign).
std::string MHzText(long long hz);

// What one step of the digit at character `index` of a frequency text is worth in Hz:
// the first '5' of "145.500000" (index 4) is worth 100000. Nothing when the text is no
// frequency, the character is no digit, or the digit is below 1 Hz.
std::optional<long long> DigitStepHz(const std::string& text, std::size_t index);
