// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverState.h"

#include "wire/Commands.h"

namespace {

// A reply without a value leaves the last known one in place, so one unreadable line does not
// blank a level or a tone. The frequency differs: its text and Hz are replaced together, even by
// nothing, so that the two always tell of the same reply.
void Take(SideState& side, const rx::Reply& reply)
{
    const auto value = reply.value;
    // Reads the optional unchecked, so each case tests value before calling it.
    const auto asInt = [&value] { return static_cast<int>(*value); };
    switch (reply.query) {
    case Fact::Frequency:
        side.frequencyText = reply.line;
        side.frequencyHz = value;
        return;
    case Fact::Volume:
        if (value)
            side.volume = asInt();
        return;
    case Fact::Squelch:
        if (value)
            side.squelch = asInt();
        return;
    case Fact::Mode:
        // The position counts in the side's own list: 1 is WFM on MAIN but AM on SUB.
        if (value)
            side.mode = ModeAt(SideAt(reply.side), asInt());
        return;
    case Fact::Tone:
        if (value)
            side.tone = asInt();
        return;
    case Fact::Dcs:
        if (value)
            side.dcs = asInt();
        return;
    case Fact::Train:
        if (value)
            side.train = asInt();
        return;
    case Fact::SquelchType:
        if (value)
            side.squelchType = static_cast<SquelchType>(asInt());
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
        // Written for every query reply, not just a refused one, so that the next good answer
        // clears the mark.
        side.refused[static_cast<std::size_t>(reply->query)] = refused;
    } else if (setting) {
        // A setting's reply changes the mark alone; the value asked for does not enter the state
        // here.
        state.side(SideAt(setting->side)).refused[static_cast<std::size_t>(setting->fact)] = refused;
    }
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
