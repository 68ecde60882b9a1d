// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the keys, knobs and side keys of the panel picture are, in twips from the
// picture's top-left corner (15 twips to a pixel). All bounds are exclusive.
#include <array>
#include <string>

struct PanelKey {
    int left, right, top, bottom;
    const char* key;  // the key's name in its command line (cmd::Key)
};

// Tested in this order; the first rectangle that holds the point wins.
inline constexpr std::array<PanelKey, 17> kPanelKeys{{
    {945, 1440, 4620, 4935, "1"},
    {1605, 2040, 4710, 4980, "2"},
    {2265, 2640, 4755, 5025, "3"},
    {960, 1425, 5160, 5490, "4"},
    {1605, 2010, 5280, 5535, "5"},
    {2250, 2640, 5310, 5580, "6"},
    {960, 1425, 5745, 6075, "7"},
    {1620, 2025, 5850, 6120, "8"},
    {2235, 2640, 5880, 6165, "9"},
    {1080, 1740, 6330, 6675, "SCAN"},
    {2895, 3270, 4725, 4965, "."},
    {2895, 3255, 5265, 5565, "0"},
    {2880, 3240, 5865, 6105, "ENT"},
    {3525, 3915, 4665, 4845, "MAIN"},
    {3495, 3915, 5220, 5460, "SUB"},
    {3495, 3915, 5760, 6015, "SCOPE"},
    {3180, 3810, 6360, 6630, "VPM"},
}};

// The command line of the key under (x, y) twips, or an empty text.
std::string KeyCommandAt(int x, int y);

// One of the twelve overlays of the knobs and side keys.
struct OverlayPlace {
    const char* name;  // object name, e.g. "Image2_0" for Image2(0)
    int left, top, width, height;
    const char* picture;  // resource of the picture, drawn at its own size
    // What a press on the shown overlay queues: a key (cmd::Key), or with key null a
    // knob's ring step (cmd::Dial).
    const char* key;
    int knob;
    char ring, half;
};

// Image2(0..3), Image3(0..3), Image4(0..1), Image5(0..1).
inline constexpr std::array<OverlayPlace, 12> kOverlays{{
    {"Image2_0", 1162, 1059, 825, 585, ":/assets/img2_0.svg", nullptr, 0, 'L', 'D'},
    {"Image2_1", 1148, 486, 825, 585, ":/assets/img2_1.svg", nullptr, 0, 'U', 'D'},
    {"Image2_2", 2811, 1070, 795, 585, ":/assets/img2_2.svg", nullptr, 1, 'L', 'D'},
    {"Image2_3", 2799, 486, 795, 585, ":/assets/img2_3.svg", nullptr, 1, 'U', 'D'},
    {"Image3_0", 1986, 1059, 825, 585, ":/assets/img3_0.svg", nullptr, 0, 'L', 'U'},
    {"Image3_1", 1986, 486, 825, 585, ":/assets/img3_1.svg", nullptr, 0, 'U', 'U'},
    {"Image3_2", 3594, 1059, 825, 585, ":/assets/img3_2.svg", nullptr, 1, 'L', 'U'},
    {"Image3_3", 3594, 480, 825, 585, ":/assets/img3_3.svg", nullptr, 1, 'U', 'U'},
    {"Image4_0", 1626, 169, 675, 315, ":/assets/img4_0.svg", "L", 0, 0, 0},
    {"Image4_1", 3285, 143, 675, 330, ":/assets/img4_1.svg", "R", 0, 0, 0},
    {"Image5_0", 0, 2880, 450, 720, ":/assets/img5_0.svg", "F", 0, 0, 0},
    {"Image5_1", 0, 4440, 465, 720, ":/assets/img5_1.svg", "MONI", 0, 0, 0},
}};

// The command line a press on the overlay queues.
std::string OverlayCommand(const OverlayPlace& overlay);

// Whether a pointer at (x, y) twips lies strictly inside the overlay's rectangle.
bool OverlayCovers(const OverlayPlace& overlay, int x, int y);

// The half of a knob's ring under (x, y) twips, or null; a wheel step over either half
// turns that ring.
const OverlayPlace* RingHalfAt(int x, int y);

// The command line of one wheel notch over the ring of the given half: up turns it as a
// press on its right half, down as one on its left half.
std::string WheelCommand(const OverlayPlace& ringHalf, bool up);
