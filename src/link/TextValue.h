// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading numbers out of texts the way the settings, replies and typed frequencies are read.
#include <optional>
#include <string>

// The number the text begins with, leading blanks skipped; 0 when it does not
// begin with one. Accepts an optional sign, digits and one decimal point.
double NumberValue(const std::string& text);

// The text read as a whole number: blanks around it, an optional sign and digits only.
// Anything else (a word, a fraction, a number too long to hold) is no whole number.
std::optional<long long> WholeNumber(const std::string& text);

// Nearest whole number, halves to the even neighbour; saturates instead of overflowing.
long long RoundHalfEven(double value);

// Decimal digits with leading zeros, keeping the last `width` characters (05, 039).
std::string FixedDigits(long long value, int width);

// A frequency typed in MHz as the ten-digit field: four digits of whole MHz, then six
// below the MHz. Text after the point goes in as typed (cut at six characters).
std::string FrequencyField(const std::string& text);

// Leading and trailing spaces removed.
std::string TrimSpaces(const std::string& text);
