// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's own terms, as front-ends name what they ask of it: its two sides, its
// modes, its squelch types and outputs, and the keys and knobs of its front.
#include "ReceiverWords.h"

#include <array>
#include <optional>
#include <string_view>

enum class Side { Main, Sub };
inline constexpr std::array<Side, 2> kSides = {Side::Main, Side::Sub};
// 0 MAIN, 1 SUB: where a side's controls sit in the windows' arrays.
constexpr int SideIndex(Side side) { return side == Side::Sub ? 1 : 0; }
constexpr Side SideAt(int index) { return index ? Side::Sub : Side::Main; }

// In the order of MAIN's mode list.
enum class Mode { FM, WFM, AM, LSB, USB, CW };
// The mode at a position of the side's mode list; nothing beyond it.
std::optional<Mode> ModeAt(Side side, int position);
// Where the mode stands in the side's list; nothing for a mode the side does not take.
std::optional<int> ModePosition(Side side, Mode mode);
// The receiver's word for it, which is also what the mode lists show: "WFM".
std::string_view ModeWord(Mode mode);

// In the order of rx::kSquelchTypes: Rtsq is the receiver's "SQ".
enum class SquelchType { Tsq, Rtsq, Dcs, Train, Off };

// What the receiver's output carries: plain audio, the detector's signal, or I/Q.
enum class Output { Audio, Detector, Iq };

// The keypad, the knobs' tops and the side keys.
enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,  // also CLR
    Enter,
    Scan,
    Main,
    Sub,
    Scope,
    Vpm,
    LeftKnob,
    RightKnob,
    Function,
    Monitor,
};
constexpr Key DigitKey(int digit) { return static_cast<Key>(static_cast<int>(Key::Digit0) + digit); }

// Each knob has two rings; a step turns one of them one way.
enum class Knob { Left, Right };
enum class Ring { Lower, Upper };
enum class Direction { Down, Up };

// The volume's and the squelch's bars.
enum class Level { Volume, Squelch };
// The top of the level's bar: 30 for the volume, 9 for the squelch.
constexpr int LevelMax(Level level) { return level == Level::Volume ? rx::kVolumeMax : rx::kSquelchMax; }
