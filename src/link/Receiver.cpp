// SPDX-License-Identifier: GPL-3.0-or-later
#include "Receiver.h"

#include "PanelLink.h"
#include "wire/Commands.h"

#include <utility>

namespace {
// Turns operations on the receiver into command lines on the engine's queue, and replies into
// state. Sending is left to the engine, so a call here returns before the receiver has heard of
// it. Replies come back through takeReply, which updates the one state first and then tells the
// observers what changed. Digit gives the side's number, used both in the command lines and as the
// index into lastTuning_.
int Digit(Side side) { return SideIndex(side); }
}  // namespace

Receiver::Receiver(LinkEngine& engine) : engine_(engine) {}

void Receiver::queue(const std::string& line) { engine_.addCommand(line); }

void Receiver::tuneTyped(Side side, const std::string& typedMHz)
{
    const cmd::Tuning tuning = cmd::Tune(Digit(side), typedMHz, !tuningReadsFrequencyBack());
    // The setting goes first, so that the read-backs report its result; an empty line means that
    // read-back is not wanted.
    for (const std::string& line : {tuning.set, tuning.modeReadBack, tuning.frequencyReadBack})
        if (!line.empty())
            queue(line);
}

bool Receiver::tune(Side side, long long hz)
{
    if (!cmd::FrequencyFieldOf(hz))
        return false;
    const cmd::Tuning tuning = cmd::TuneHz(Digit(side), hz, !tuningReadsFrequencyBack());
    std::string& last = lastTuning_[static_cast<std::size_t>(Digit(side))];
    // A waiting line is changed in its place, so read-backs queued behind it now follow the newer
    // frequency and none are added. Three quick steps thus leave one setting in the queue, for the
    // third. Before the first tuning `last` is empty, which the engine never finds waiting.
    if (!engine_.replaceWaiting(last, tuning.set))
        for (const std::string& line : {tuning.set, tuning.modeReadBack, tuning.frequencyReadBack})
            if (!line.empty())
                queue(line);
    // Remembered even after a replacement, since the next step has to find the line that waits
    // now.
    last = tuning.set;
    return true;
}

bool Receiver::tuningWaits(Side side) const
{
    return engine_.isWaiting(lastTuning_[static_cast<std::size_t>(Digit(side))]);
}

void Receiver::setVolume(Side side, int volume) { queue(cmd::SetVolume(Digit(side), volume)); }
void Receiver::setSquelch(Side side, int squelch) { queue(cmd::SetSquelch(Digit(side), squelch)); }
void Receiver::setLevel(Side side, Level level, int value)
{
    level == Level::Volume ? setVolume(side, value) : setSquelch(side, value);
}
void Receiver::setMode(Side side, Mode mode) { queue(cmd::SetMode(Digit(side), std::string(ModeWord(mode)))); }

void Receiver::setTone(Side side, int position)
{
    queue(cmd::SetTone(Digit(side), position));
    queue(cmd::ToneQuery(Digit(side)));
}

void Receiver::setDcs(Side side, int position)
{
    queue(cmd::SetDcs(Digit(side), position));
    queue(cmd::DcsQuery(Digit(side)));
}

void Receiver::setTrain(Side side, int position)
{
    queue(cmd::SetTrain(Digit(side), position));
    queue(cmd::TrainQuery(Digit(side)));
}

void Receiver::setSquelchType(Side side, SquelchType type)
{
    // The enumerator's value is the index, so SquelchType and kSquelchTypes must keep the same
    // order.
    queue(cmd::SetSquelchType(Digit(side), std::string(rx::kSquelchTypes[static_cast<std::size_t>(type)])));
}

void Receiver::setOutput(Output output)
{
    // The output that goes off first, so the two are never on together.
    switch (output) {
    case Output::Audio:
        queue(cmd::DetectorOff);
        queue(cmd::IqOff);
        return;
    case Output::Detector:
        queue(cmd::IqOff);
        queue(cmd::DetectorOn);
        return;
    case Output::Iq:
        queue(cmd::DetectorOff);
        queue(cmd::IqOn);
        return;
    }
}

void Receiver::press(Key key) { queue(cmd::Key(key)); }
void Receiver::turn(Knob knob, Ring ring, Direction direction) { queue(cmd::Dial(knob, ring, direction)); }

int Receiver::observe(Observer observer)
{
    observers_.emplace_back(nextObserverId_, std::move(observer));
    // Numbers only count up, so a forgotten observer's number is not given out again.
    return nextObserverId_++;
}

void Receiver::forget(int id)
{
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Receiver::forgetState() { state_ = {}; }

void Receiver::takeReply(const std::string& command, const std::string& line)
{
    const ReplyNews news = ReadNews(state_, command, line);
    // A copy: an observer may forget itself or add another.
    const auto observers = observers_;
    // Since the round runs over the copy, an observer forgotten during it is still called this
    // once, and one added during it first hears the next reply.
    for (const auto& [id, observer] : observers)
        observer(news);
}
