// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The messages of the page's WebSocket: the state the program sends to every page, a
// refusal it sends to one, and the page's operations, read strictly and put to the
// receiver as a click in a window would.
#include "ReceiverState.h"
#include "ReceiverTerms.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class Receiver;

inline constexpr int kWebPresetSlots = 10;

struct PresetShown {
    std::string name;
    std::string frequency;  // as the settings keep it, typed MHz
};
using SidePresets = std::array<PresetShown, kWebPresetSlots>;

// What a page set that no read has answered since: shown in place of the state's value.
struct SetValues {
    std::optional<int> volume;
    std::optional<int> squelch;
    std::optional<Mode> mode;
};

struct WebStateView {
    const ReceiverState& state;
    const std::array<SetValues, 2>& set;
    const std::array<SidePresets, 2>& presets;
    std::string link;  // the link's state in words, empty while the receiver answers
};

std::string StateMessage(const WebStateView& view);
std::string RefusalMessage(std::optional<Side> side, const std::string& words);

struct KeyOp {
    Key key;
};
struct TurnOp {
    Knob knob;
    Ring ring;
    Direction direction;
};
struct TuneOp {
    Side side;
    std::string text;
};
struct LevelOp {
    Side side;
    Level level;
    int value;
};
struct ModeOp {
    Side side;
    Mode mode;
};
struct PresetOp {
    Side side;
    int slot;  // 1..10
};
using PageOp = std::variant<KeyOp, TurnOp, TuneOp, LevelOp, ModeOp, PresetOp>;

// One message of a page; nothing for anything that is not exactly one of the operations
// with its fields in range (a mode only of those the side takes).
std::optional<PageOp> ParsePageOp(std::string_view text);

// Queues the operation's lines on the receiver and notes a level or mode set in set. A
// typed frequency the desktop box would refuse queues nothing: its words come back.
std::optional<std::string> ApplyPageOp(const PageOp& op, Receiver& receiver, const std::array<SidePresets, 2>& presets,
                                       std::array<SetValues, 2>& set);

std::string_view SideWord(Side side);  // "MAIN", "SUB"
