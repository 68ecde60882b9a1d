#include "KeyMap.h"

const char* KeyCommandAt(int x, int y)
{
    for (const PanelKey& key : kPanelKeys)
        if (key.left < x && x < key.right && key.top < y && y < key.bottom)
            return key.command;
    return nullptr;
}

bool OverlayCovers(const OverlayPlace& overlay, int x, int y)
{
    return overlay.left < x && x < overlay.left + overlay.width && overlay.top < y && y < overlay.top + overlay.height;
}
