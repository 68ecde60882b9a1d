// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverState.h"

#include "wire/Commands.h"

namespace {

// Stores one query's reply in its side of the state. A frequency line without a readable value
// empties frequencyHz, while the other facts keep their last value when the reply holds none.
void Take(SideState& side, const rx::Reply& reply)
{
    // The frequency's text is kept as it came, a value in it or not.
    if (reply.query == Fact::Frequency) {
        side.frequencyText = reply.line;
        side.frequencyHz = reply.value;
        return;
    }
    if (!reply.value)
        return;
    const int value = static_cast<int>(*reply.value);
    switch (reply.query) {
    case Fact::Frequency:  // taken above
        return;
    case Fact::Volume:
        side.volume = value;
        return;
    case Fact::Squelch:
        side.squelch = value;
        return;
    case Fact::Mode:
        // The position counts in the side's own list: 1 is WFM on MAIN but AM on SUB.
        side.mode = ModeAt(SideAt(reply.side), value);
        return;
    case Fact::Tone:
        side.tone = value;
        return;
    case Fact::Dcs:
        side.dcs = value;
        return;
    case Fact::Train:
        side.train = value;
        return;
    case Fact::SquelchType:
        // The cast relies on SquelchType keeping the order of rx::kSquelchTypes: position 1, "SQ",
        // becomes Rtsq.
        side.squelchType = static_cast<SquelchType>(value);
        return;
    }
}

}  // namespace

ReplyNews ReadNews(ReceiverState& state, const std::string& command, const std::string& line)
{
    ReplyNews news;
    const bool refused = rx::Refused(line);
    const auto reply = rx::ReadReply(command, line);
    const auto setting = cmd::SettingOf(command);
    if (reply) {
        news.fact = reply->query;
        news.side = SideAt(reply->side);
        news.valueRead = reply->value.has_value();
        SideState& side = state.side(news.side);
        Take(side, *reply);
        // Written for refused and accepted replies alike, so a later accepted one clears the mark.
        side.refused[static_cast<std::size_t>(reply->query)] = refused;
    } else if (setting) {
        // A setting's reply moves only the mark; the stored value stays until a query reads it
        // back.
        state.side(SideAt(setting->side)).refused[static_cast<std::size_t>(setting->fact)] = refused;
    }
    // A refused command that is neither query nor setting, such as a key, carries its words alone:
    // query, setting and side stay empty.
    if (refused) {
        Refusal r;
        r.words = cmd::Describe(command);
        if (reply) {
            r.query = reply->query;
            r.side = SideAt(reply->side);
        } else if (setting) {
            r.setting = setting->fact;
            r.side = SideAt(setting->side);
            r.tunedHz = cmd::TunedHz(command);
        }
        news.refusal = std::move(r);
    }
    return news;
}
