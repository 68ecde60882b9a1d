// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyMap.h"

#include "Commands.h"

std::string KeyCommandAt(int x, int y)
{
    for (const PanelKey& key : kPanelKeys)
        if (key.left < x && x < key.right && key.top < y && y < key.bottom)
            return cmd::Key(key.key);
    return {};
}

std::string OverlayCommand(const OverlayPlace& overlay)
{
    return overlay.key ? cmd::Key(overlay.key) : cmd::Dial(overlay.knob, overlay.ring, overlay.half);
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

std::string WheelCommand(const OverlayPlace& ringHalf, bool up)
{
    return cmd::Dial(ringHalf.knob, ringHalf.ring, up ? 'U' : 'D');
}
