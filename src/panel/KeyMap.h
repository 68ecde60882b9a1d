#pragma once
// Where the keys, knobs and side keys of the panel picture are, in twips from the
// picture's top-left corner (15 twips to a pixel). All bounds are exclusive.
#include <array>

struct PanelKey {
    int left, right, top, bottom;
    const char* command;
};

// Tested in this order; the first rectangle that holds the point wins.
inline constexpr std::array<PanelKey, 17> kPanelKeys{{
    {945, 1440, 4620, 4935, "VA~KEY1"},
    {1605, 2040, 4710, 4980, "VA~KEY2"},
    {2265, 2640, 4755, 5025, "VA~KEY3"},
    {960, 1425, 5160, 5490, "VA~KEY4"},
    {1605, 2010, 5280, 5535, "VA~KEY5"},
    {2250, 2640, 5310, 5580, "VA~KEY6"},
    {960, 1425, 5745, 6075, "VA~KEY7"},
    {1620, 2025, 5850, 6120, "VA~KEY8"},
    {2235, 2640, 5880, 6165, "VA~KEY9"},
    {1080, 1740, 6330, 6675, "VA~KEYSCAN"},
    {2895, 3270, 4725, 4965, "VA~KEY."},
    {2895, 3255, 5265, 5565, "VA~KEY0"},
    {2880, 3240, 5865, 6105, "VA~KEYENT"},
    {3525, 3915, 4665, 4845, "VA~KEYMAIN"},
    {3495, 3915, 5220, 5460, "VA~KEYSUB"},
    {3495, 3915, 5760, 6015, "VA~KEYSCOPE"},
    {3180, 3810, 6360, 6630, "VA~KEYVPM"},
}};

// The command of the key under (x, y) twips, or nullptr.
const char* KeyCommandAt(int x, int y);

// One of the twelve overlays of the knobs and side keys.
struct OverlayPlace {
    const char* name;  // object name, e.g. "Image2_0" for Image2(0)
    int left, top, width, height;
    const char* picture;  // resource of the picture, drawn at its own size
    const char* command;  // queued by a press on the shown overlay
};

// Image2(0..3), Image3(0..3), Image4(0..1), Image5(0..1).
inline constexpr std::array<OverlayPlace, 12> kOverlays{{
    {"Image2_0", 1162, 1059, 825, 585, ":/assets/img2_0.svg", "VA~DIAL0LD"},
    {"Image2_1", 1148, 486, 825, 585, ":/assets/img2_1.svg", "VA~DIAL0UD"},
    {"Image2_2", 2811, 1070, 795, 585, ":/assets/img2_2.svg", "VA~DIAL1LD"},
    {"Image2_3", 2799, 486, 795, 585, ":/assets/img2_3.svg", "VA~DIAL1UD"},
    {"Image3_0", 1986, 1059, 825, 585, ":/assets/img3_0.svg", "VA~DIAL0LU"},
    {"Image3_1", 1986, 486, 825, 585, ":/assets/img3_1.svg", "VA~DIAL0UU"},
    {"Image3_2", 3594, 1059, 825, 585, ":/assets/img3_2.svg", "VA~DIAL1LU"},
    {"Image3_3", 3594, 480, 825, 585, ":/assets/img3_3.svg", "VA~DIAL1UU"},
    {"Image4_0", 1626, 169, 675, 315, ":/assets/img4_0.svg", "VA~KEYL"},
    {"Image4_1", 3285, 143, 675, 330, ":/assets/img4_1.svg", "VA~KEYR"},
    {"Image5_0", 0, 2880, 450, 720, ":/assets/img5_0.svg", "VA~KEYF"},
    {"Image5_1", 0, 4440, 465, 720, ":/assets/img5_1.svg", "VA~KEYMONI"},
}};

// Whether a pointer at (x, y) twips lies strictly inside the overlay's rectangle.
bool OverlayCovers(const OverlayPlace& overlay, int x, int y);
