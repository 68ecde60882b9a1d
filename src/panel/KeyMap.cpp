// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyMap.h"

// Finds what lies under a point by scanning fixed tables in order with strict bounds. At y = 4700,
// x = 945 is on the edge and hits nothing, while x = 946 gives digit 1.
std::optional<Key> KeyAt(int x, int y)
{
    for (const PanelKey& key : kPanelKeys)
        if (key.left < x && x < key.right && key.top < y && y < key.bottom)
            return key.key;
    return std::nullopt;
}

bool OverlayCovers(const OverlayPlace& overlay, int x, int y)
{
    return overlay.left < x && x < overlay.left + overlay.width && overlay.top < y && y < overlay.top + overlay.height;
}

const OverlayPlace* RingHalfAt(int x, int y)
{
    for (const OverlayPlace& overlay : kOverlays)
        if (!overlay.key && OverlayCovers(overlay, x, y))
            return &overlay;
    return nullptr;
}

RingStep WheelStep(const OverlayPlace& ringHalf, bool up)
{
    // The given half's own direction is ignored, so both halves of a ring answer the wheel alike.
    return {ringHalf.step.knob, ringHalf.step.ring, up ? Direction::Up : Direction::Down};
}
