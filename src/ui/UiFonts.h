// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows name fonts of another platform ("ＭＳ ゴシック", "Lucida Console"). Where
// those are not installed, Qt falls back to installed fonts of the same kind.

// Registers the substitutes with QFont; call once after the QApplication exists.
void InstallFontSubstitutes();

inline constexpr const char* kGothicFont = "ＭＳ ゴシック";
inline constexpr const char* kConsoleFont = "Lucida Console";
