// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKeyLabels.h"

#include "KeyMap.h"
#include "Twips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {

// Translates between the panel's enums and the words the web page uses, and builds the JSON table
// of controls. KeyLabel and KeyOfLabel read this one table in opposite directions, so a label has
// to be unique: the first match wins. The knob, ring and direction words work the same way, and
// KeyTableJson puts these labels and words into each control's press object. The array size must
// equal the number of rows, because a spare slot would hold an empty label that KeyOfLabel then
// matches for empty text.
constexpr std::array<std::pair<Key, std::string_view>, 21> kKeyLabels{{
    {Key::Digit0, "0"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::Digit4, "4"},
    {Key::Digit5, "5"},
    {Key::Digit6, "6"},
    {Key::Digit7, "7"},
    {Key::Digit8, "8"},
    {Key::Digit9, "9"},
    {Key::Point, "."},
    {Key::Enter, "ENT"},
    {Key::Scan, "SCAN"},
    {Key::Main, "MAIN"},
    {Key::Sub, "SUB"},
    {Key::Scope, "SCOPE"},
    {Key::Vpm, "V/P/M"},
    {Key::LeftKnob, "Left knob top"},
    {Key::RightKnob, "Right knob top"},
    {Key::Function, "F"},
    {Key::Monitor, "MONI"},
}};

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Spells the knob capitalised itself, since KnobWord gives the lower-case word meant for the JSON.
std::string RingLabel(const RingStep& step)
{
    std::string label = step.knob == Knob::Left ? "Left" : "Right";
    return label + " knob " + std::string(RingWord(step.ring)) + " ring " + std::string(DirectionWord(step.direction));
}

// ":/assets/left-knob-top.svg" as the page asks for it: "/assets/left-knob-top.png".
QString PicturePath(const char* resource)
{
    // Dropping the first character removes the colon of a Qt resource path and leaves an absolute
    // path.
    QString path = QString::fromLatin1(resource).mid(1);
    // Only the three letters after the dot are replaced: in "/a.svg", six characters long, the
    // replacement starts at index 3. Other extensions pass unchanged.
    if (path.endsWith(QLatin1String(".svg")))
        path.replace(path.size() - 3, 3, QStringLiteral("png"));
    return path;
}

QJsonObject Place(const std::string& label, int left, int top, int width, int height)
{
    return {{"label", Text(label)},
            {"left", TwipsToPx(left)},
            {"top", TwipsToPx(top)},
            {"width", TwipsToPx(width)},
            {"height", TwipsToPx(height)}};
}

}  // namespace

std::string KeyLabel(Key key)
{
    for (const auto& [k, label] : kKeyLabels)
        if (k == key)
            return std::string(label);
    // A key without a row gets an empty label, not an error.
    return {};
}

// The match is exact and case-sensitive: "ENT" finds a key, "ent" finds none.
std::optional<Key> KeyOfLabel(std::string_view label)
{
    for (const auto& [k, l] : kKeyLabels)
        if (l == label)
            return k;
    return std::nullopt;
}

std::string_view KnobWord(Knob knob) { return knob == Knob::Left ? "left" : "right"; }
std::string_view RingWord(Ring ring) { return ring == Ring::Lower ? "lower" : "upper"; }
std::string_view DirectionWord(Direction direction) { return direction == Direction::Down ? "down" : "up"; }

// Compares against KnobWord's own output, so each spelling is kept in one place and both
// directions agree.
std::optional<Knob> KnobOfWord(std::string_view word)
{
    for (Knob k : {Knob::Left, Knob::Right})
        if (KnobWord(k) == word)
            return k;
    return std::nullopt;
}

std::optional<Ring> RingOfWord(std::string_view word)
{
    for (Ring r : {Ring::Lower, Ring::Upper})
        if (RingWord(r) == word)
            return r;
    return std::nullopt;
}

std::optional<Direction> DirectionOfWord(std::string_view word)
{
    for (Direction d : {Direction::Down, Direction::Up})
        if (DirectionWord(d) == word)
            return d;
    return std::nullopt;
}

std::string KeyTableJson(QSize pictureSize)
{
    QJsonArray controls;
    for (const PanelKey& k : kPanelKeys) {
        // Panel keys are stored as edges, so the size is a difference: left 100 and right 340 give
        // a width of 240 twips. Overlays already store width and height.
        QJsonObject c = Place(KeyLabel(k.key), k.left, k.top, k.right - k.left, k.bottom - k.top);
        c.insert("press", QJsonObject{{"key", Text(KeyLabel(k.key))}});
        controls.append(c);
    }
    for (const OverlayPlace& o : kOverlays) {
        // An overlay without a key is a ring half, and its step supplies both the label and the
        // turn.
        const std::string label = o.key ? KeyLabel(*o.key) : RingLabel(o.step);
        QJsonObject c = Place(label, o.left, o.top, o.width, o.height);
        c.insert("picture", PicturePath(o.picture));
        if (o.key)
            c.insert("press", QJsonObject{{"key", Text(label)}});
        else
            c.insert("press",
                     QJsonObject{{"turn",
                                  QJsonObject{{"knob", Text(KnobWord(o.step.knob))},
                                              {"ring", Text(RingWord(o.step.ring))},
                                              {"direction", Text(DirectionWord(o.step.direction))}}}});
        controls.append(c);
    }
    // The picture size is already in pixels and skips the twips conversion.
    const QJsonObject table{{"width", pictureSize.width()}, {"height", pictureSize.height()}, {"controls", controls}};
    return QJsonDocument(table).toJson(QJsonDocument::Compact).toStdString();
}
