// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the keys, knobs and side keys of the panel picture are, in twips from the
// picture's top-left corner (15 twips to a pixel). All bounds are exclusive.
#include "ReceiverTerms.h"

#include <array>
#include <optional>

struct PanelKey {
    int left, right, top, bottom;
    Key key;
};

// Tested in this order; the first rectangle that holds the point wins.
inline constexpr std::array<PanelKey, 17> kPanelKeys{{
    {945, 1440, 4620, 4935, DigitKey(1)},
    {1605, 2040, 4710, 4980, DigitKey(2)},
    {2265, 2640, 4755, 5025, DigitKey(3)},
    {960, 1425, 5160, 5490, DigitKey(4)},
    {1605, 2010, 5280, 5535, DigitKey(5)},
    {2250, 2640, 5310, 5580, DigitKey(6)},
    {960, 1425, 5745, 6075, DigitKey(7)},
    {1620, 2025, 5850, 6120, DigitKey(8)},
    {2235, 2640, 5880, 6165, DigitKey(9)},
    {1080, 1740, 6330, 6675, Key::Scan},
    {2895, 3270, 4725, 4965, Key::Point},
    {2895, 3255, 5265, 5565, DigitKey(0)},
    {2880, 3240, 5865, 6105, Key::Enter},
    {3525, 3915, 4665, 4845, Key::Main},
    {3495, 3915, 5220, 5460, Key::Sub},
    {3495, 3915, 5760, 6015, Key::Scope},
    {3180, 3810, 6360, 6630, Key::Vpm},
}};

// The key under (x, y) twips, if any.
std::optional<Key> KeyAt(int x, int y);

// One step of a knob's ring: what a press on a half of the ring, or a wheel notch over
// it, turns.
struct RingStep {
    Knob knob;
    Ring ring;
    Direction direction;
};

// One of the twelve overlays of the knobs and side keys.
struct OverlayPlace {
    const char* name;  // object name: the knob, ring and way, or the key it presses
    int left, top, width, height;
    const char* picture;  // resource of the picture, drawn at its own size
    // What a press on the shown overlay does: a key, or without one a step of a knob's
    // ring, the way of the half it shows.
    std::optional<Key> key;
    RingStep step;
};

// The rings' left halves (a press turns the ring down), their right halves (up), the two
// knobs' tops and the two side keys.
// One overlay to a row: its place and picture, then what a press does.
// clang-format off
inline constexpr std::array<OverlayPlace, 12> kOverlays{{
    {"leftKnobLowerRingDown",  1162, 1059, 825, 585, ":/assets/left-knob-lower-left-half.svg",
        std::nullopt, {Knob::Left, Ring::Lower, Direction::Down}},
    {"leftKnobUpperRingDown",  1148,  486, 825, 585, ":/assets/left-knob-upper-left-half.svg",
        std::nullopt, {Knob::Left, Ring::Upper, Direction::Down}},
    {"rightKnobLowerRingDown", 2811, 1070, 795, 585, ":/assets/right-knob-lower-left-half.svg",
        std::nullopt, {Knob::Right, Ring::Lower, Direction::Down}},
    {"rightKnobUpperRingDown", 2799,  486, 795, 585, ":/assets/right-knob-upper-left-half.svg",
        std::nullopt, {Knob::Right, Ring::Upper, Direction::Down}},
    {"leftKnobLowerRingUp",    1986, 1059, 825, 585, ":/assets/left-knob-lower-right-half.svg",
        std::nullopt, {Knob::Left, Ring::Lower, Direction::Up}},
    {"leftKnobUpperRingUp",    1986,  486, 825, 585, ":/assets/left-knob-upper-right-half.svg",
        std::nullopt, {Knob::Left, Ring::Upper, Direction::Up}},
    {"rightKnobLowerRingUp",   3594, 1059, 825, 585, ":/assets/right-knob-lower-right-half.svg",
        std::nullopt, {Knob::Right, Ring::Lower, Direction::Up}},
    {"rightKnobUpperRingUp",   3594,  480, 825, 585, ":/assets/right-knob-upper-right-half.svg",
        std::nullopt, {Knob::Right, Ring::Upper, Direction::Up}},
    {"leftKnobKey",            1626,  169, 675, 315, ":/assets/left-knob-top.svg", Key::LeftKnob, {}},
    {"rightKnobKey",           3285,  143, 675, 330, ":/assets/right-knob-top.svg", Key::RightKnob, {}},
    {"functionKey",               0, 2880, 450, 720, ":/assets/function-key.svg", Key::Function, {}},
    {"monitorKey",                0, 4440, 465, 720, ":/assets/monitor-key.svg", Key::Monitor, {}},
}};
// clang-format on

// Whether a pointer at (x, y) twips lies strictly inside the overlay's rectangle.
bool OverlayCovers(const OverlayPlace& overlay, int x, int y);

// The half of a knob's ring under (x, y) twips, or null; a wheel step over either half
// turns that ring.
const OverlayPlace* RingHalfAt(int x, int y);

// One wheel notch over the ring of the given half: up turns it as a press on its right
// half, down as one on its left half.
RingStep WheelStep(const OverlayPlace& ringHalf, bool up);
