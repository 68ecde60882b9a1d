// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names the web panel gives the front panel's controls: a key's label as printed
// ("5", "ENT", "V/P/M"; "." for CLR), a knob ring half's ("Left knob lower ring down"),
// and the table of all of them with their places, which the page draws its buttons from.
#include "ReceiverTerms.h"

#include <QSize>

#include <optional>
#include <string>
#include <string_view>

std::string KeyLabel(Key key);
std::optional<Key> KeyOfLabel(std::string_view label);

std::string_view KnobWord(Knob knob);       // "left"
std::string_view RingWord(Ring ring);       // "lower"
std::string_view DirectionWord(Direction);  // "down"
std::optional<Knob> KnobOfWord(std::string_view word);
std::optional<Ring> RingOfWord(std::string_view word);
std::optional<Direction> DirectionOfWord(std::string_view word);

// keys.json: the picture's size in pixels, then every key and overlay of the key map in
// pixels of the picture, with what a press on it does.
std::string KeyTableJson(QSize pictureSize);
