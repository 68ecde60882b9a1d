// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelMessages.h"

#include "FrequencyText.h"
#include "PanelKeyLabels.h"
#include "Receiver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Writes the JSON that pages are sent and reads the JSON they send back. ParsePageOp turns a
// page's text into a PageOp, or into nothing when any field is missing, extra or out of range;
// ApplyPageOp then puts that operation to the receiver. A level or mode set this way is also noted
// in the caller's SetValues, and StateMessage shows such a note before the receiver's own value
// until the caller clears it.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// An unknown value goes out as JSON null, so a page can tell it from a real 0.
template <typename T> QJsonValue OrNull(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Walks ModeAt from 0 until it has no more. SideOp walks the same list, so each word offered to a
// page here is one it may send back for that side.
QJsonArray ModeWords(Side side)
{
    QJsonArray words;
    for (int i = 0; const auto mode = ModeAt(side, i); ++i)
        words.append(Text(ModeWord(*mode)));
    return words;
}

QJsonObject SideObject(Side side, const WebStateView& view)
{
    const SideState& s = view.state.side(side);
    const SetValues& set = view.set[static_cast<std::size_t>(SideIndex(side))];
    // A value a page has set wins over the one last read: with 12 set and 9 read, volume below
    // shows 12 until the note is reset. Without this a slider would jump back while the receiver
    // has yet to answer.
    const std::optional<Mode> mode = set.mode ? set.mode : s.mode;
    QJsonArray presets;
    // Slots count from 1 on the wire, as PresetOp does; ApplyPageOp takes the 1 off again to index
    // the array.
    int slot = 1;
    for (const PresetShown& p : view.presets[static_cast<std::size_t>(SideIndex(side))])
        presets.append(QJsonObject{{"slot", slot++}, {"name", Text(p.name)}, {"frequency", Text(p.frequency)}});
    return {{"side", Text(SideWord(side))},
            {"frequency", Text(s.frequencyText)},
            {"volume", OrNull(set.volume ? set.volume : s.volume)},
            {"squelch", OrNull(set.squelch ? set.squelch : s.squelch)},
            {"mode", mode ? QJsonValue(Text(ModeWord(*mode))) : QJsonValue(QJsonValue::Null)},
            {"modes", ModeWords(side)},
            {"presets", presets}};
}

// The words must match exactly, capitals included. A missing field is an undefined value, which
// equals neither word and so gives no side.
std::optional<Side> SideOf(const QJsonValue& v)
{
    if (v == QLatin1String("MAIN"))
        return Side::Main;
    if (v == QLatin1String("SUB"))
        return Side::Sub;
    return std::nullopt;
}

// A whole number in JSON's sense: 12 or 12.0, never 12.5 or "12".
std::optional<int> WholeIn(const QJsonValue& v, int low, int high)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested before the cast because a double such as 1e300 does not fit an int.
    // Written as a negation, the test would also refuse a NaN.
    if (!(d >= low && d <= high) || std::floor(d) != d)
        return std::nullopt;
    return static_cast<int>(d);
}

// The type is asked first because toString gives an empty text for a value that is no string,
// which would hide the mistake.
std::optional<std::string> TextOf(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    return v.toString().toStdString();
}

// Exactly these fields beside "op", no others.
bool HasExactly(const QJsonObject& o, std::initializer_list<const char*> fields)
{
    // The extra 1 is "op", which ParsePageOp has already found. With the count right and each
    // named field present there is no room for another: a tune has "op", "side" and "text", so 3 =
    // 2 + 1.
    if (o.size() != static_cast<qsizetype>(fields.size()) + 1)
        return false;
    for (const char* f : fields)
        if (!o.contains(QLatin1String(f)))
            return false;
    return true;
}

// Reads the operations that belong to one side. A branch whose value is refused falls through to
// the nullopt at the end, as an unknown name does.
std::optional<PageOp> SideOp(const QString& op, const QJsonObject& o)
{
    const std::optional<Side> side = SideOf(o.value("side"));
    if (!side)
        return std::nullopt;
    if (op == QLatin1String("tune") && HasExactly(o, {"side", "text"})) {
        if (const auto text = TextOf(o.value("text")))
            return TuneOp{*side, *text};
    } else if ((op == QLatin1String("volume") || op == QLatin1String("squelch")) && HasExactly(o, {"side", "value"})) {
        const Level level = op == QLatin1String("volume") ? Level::Volume : Level::Squelch;
        if (const auto value = WholeIn(o.value("value"), 0, LevelMax(level)))
            return LevelOp{*side, level, *value};
    } else if (op == QLatin1String("mode") && HasExactly(o, {"side", "mode"})) {
        // Only this side's own modes are compared, so a mode that just the other side takes is
        // refused here and never reaches the receiver.
        for (int i = 0; const auto mode = ModeAt(*side, i); ++i)
            if (o.value("mode") == Text(ModeWord(*mode)))
                return ModeOp{*side, *mode};
    } else if (op == QLatin1String("preset") && HasExactly(o, {"side", "slot"})) {
        // These bounds are what keeps the array index in ApplyPageOp, slot - 1, within 0 to 9;
        // nothing checks it again there.
        if (const auto slot = WholeIn(o.value("slot"), 1, kWebPresetSlots))
            return PresetOp{*side, *slot};
    }
    return std::nullopt;
}

}  // namespace

std::string_view SideWord(Side side) { return side == Side::Sub ? "SUB" : "MAIN"; }

// The same view gives the same text, which lets the caller compare it with the last one sent and
// skip a repeat.
std::string StateMessage(const WebStateView& view)
{
    const QJsonObject message{{"type", "state"},
                              {"link", Text(view.link)},
                              {"sides", QJsonArray{SideObject(Side::Main, view), SideObject(Side::Sub, view)}}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
}

std::string RefusalMessage(std::optional<Side> side, const std::string& words)
{
    QJsonObject message{{"type", "refusal"}, {"words", Text(words)}};
    // The field is left out, not null, when the refusal concerns no single side, such as one for
    // too many waiting taps.
    if (side)
        message.insert("side", Text(SideWord(*side)));
    return QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<PageOp> ParsePageOp(std::string_view text)
{
    QJsonParseError error{};
    // The length is passed along because a string_view need not end in a zero byte.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue op = o.value("op");
    if (!op.isString())
        return std::nullopt;
    const QString name = op.toString();
    if (name == QLatin1String("key")) {
        if (!HasExactly(o, {"key"}))
            return std::nullopt;
        if (const auto label = TextOf(o.value("key")))
            if (const auto key = KeyOfLabel(*label))
                return KeyOp{*key};
        return std::nullopt;
    }
    if (name == QLatin1String("turn")) {
        if (!HasExactly(o, {"knob", "ring", "direction"}))
            return std::nullopt;
        // A field that is missing or no string is looked up as an empty text. All three words must
        // be found, or the whole turn is dropped.
        const auto knob = KnobOfWord(TextOf(o.value("knob")).value_or(""));
        const auto ring = RingOfWord(TextOf(o.value("ring")).value_or(""));
        const auto direction = DirectionOfWord(TextOf(o.value("direction")).value_or(""));
        if (knob && ring && direction)
            return TurnOp{*knob, *ring, *direction};
        return std::nullopt;
    }
    return SideOp(name, o);
}

// Returns the words of a refusal, or nullopt once the operation has been handed to the receiver.
// The kinds exclude each other, so exactly one branch runs.
std::optional<std::string> ApplyPageOp(const PageOp& op, Receiver& receiver, const std::array<SidePresets, 2>& presets,
                                       std::array<SetValues, 2>& set)
{
    // The reference in the return type matters: without it the lambda would return a copy, and the
    // values noted below would be lost.
    const auto setOf = [&set](Side side) -> SetValues& { return set[static_cast<std::size_t>(SideIndex(side))]; };
    if (const auto* key = std::get_if<KeyOp>(&op)) {
        receiver.press(key->key);
    } else if (const auto* turn = std::get_if<TurnOp>(&op)) {
        receiver.turn(turn->knob, turn->ring, turn->direction);
    } else if (const auto* tune = std::get_if<TuneOp>(&op)) {
        // The desktop box's rule: a text that is no frequency would tune to another one.
        if (std::string problem = TypedFrequencyProblem(tune->text); !problem.empty())
            return problem;
        // Nothing is noted in set for a frequency: pages go on showing the receiver's own text
        // until that changes.
        receiver.tuneTyped(tune->side, tune->text);
    } else if (const auto* level = std::get_if<LevelOp>(&op)) {
        // The value is noted in the field of the same level, so the next state message already
        // carries it, before any read confirms it.
        receiver.setLevel(level->side, level->level, level->value);
        (level->level == Level::Volume ? setOf(level->side).volume : setOf(level->side).squelch) = level->value;
    } else if (const auto* mode = std::get_if<ModeOp>(&op)) {
        receiver.setMode(mode->side, mode->mode);
        setOf(mode->side).mode = mode->mode;
    } else if (const auto* preset = std::get_if<PresetOp>(&op)) {
        // As the tables window recalls it: the slot's frequency as if typed into the box.
        receiver.tuneTyped(
            preset->side,
            presets[static_cast<std::size_t>(SideIndex(preset->side))][static_cast<std::size_t>(preset->slot - 1)]
                .frequency);
    }
    return std::nullopt;
}
