// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window geometry is given in twips: 15 to a pixel at 96 dots per inch.
#include <QRect>

constexpr int TwipsToPx(int twips) { return (twips >= 0 ? twips + 7 : twips - 7) / 15; }
constexpr int PxToTwips(int px) { return px * 15; }
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}
