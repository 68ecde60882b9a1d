// SPDX-License-Identifier: GPL-3.0-or-later
// The send queue, the poll cycles and the link tick, run by hand
// against a fake port and a fake clock.
#include "FakePort.h"
#include "PanelLink.h"
#include "SettingsValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The settings' ComPort and FrqPoling texts as the link's owner reads them.
bool PortChosen(const std::string& comPort) { return SettingsValue<PortChoice>::FromText(comPort)->chosen; }
// Texts that are no plain 0 or 1 also have to give a switch here, because the result is
// dereferenced at once; the poll tests pass "", "abc" and "2", and those must come out as
// something other than On.
PollingSwitch PollingSwitchOf(const std::string& frqPoling)
{
    return *SettingsValue<PollingSwitch>::FromText(frqPoling);
}

using Reply = std::pair<std::string, std::string>;
using Replies = std::vector<Reply>;

// Fixture around one engine that is built on first use. A test can change comPort or frqPoling at
// any time, and it gets a fresh link with eng.reset(); the port, the clock, the recorded replies
// and the counters belong to the fixture and outlive that reset, so tests that loop over values
// clear port.written themselves.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { port.opened = true; }

    // The profile counts only on the call that creates the engine; on later calls the argument is
    // ignored. A test of the front panel therefore has to call engine(LinkProfile::FrontPanel())
    // before anything that goes through link() or Send, since those create a tables engine.
    LinkEngine& engine(LinkProfile profile = LinkProfile::Tables())
    {
        if (!eng) {
            eng = std::make_unique<LinkEngine>(std::move(profile), port, clock);
            // What the owner would read from the settings' ComPort and FrqPoling.
            eng->isPortChosen = [this] { return PortChosen(comPort); };
            // Reads frqPoling on each call rather than once at creation, so a test can flip the
            // switch under a running poll cycle.
            eng->isFrequencyPolling = [this] { return PollingSwitchOf(frqPoling) == PollingSwitch::On; };
            eng->onReply = [this](const std::string& c, const std::string& r) { replies.emplace_back(c, r); };
            eng->onEcho = [this] { ++echoes; };
            eng->onNoPort = [this] { ++noPorts; };
        }
        return *eng;
    }
    // Creates the tables engine if there is none yet, so even a plain look at the state after
    // eng.reset() starts a new link.
    PanelLink& link() { return engine().link(); }

    // Puts cmd in the slot and runs the tick that sends it.
    void Send(const std::string& cmd)
    {
        // Goes straight into the slot and past the queue, so that one tick is enough to send. The
        // link must be idle with no bytes waiting at the port, otherwise the tick reads or waits
        // and the checks below fail.
        link().nextCommand = cmd;
        // port.written gathers everything sent since it was last cleared, so only the part this
        // tick added is compared.
        const auto before = port.written.size();
        engine().tick();
        ASSERT_EQ(port.written.substr(before), cmd + "\r");
        ASSERT_EQ(link().linkState, LinkState::AwaitingEcho);
        ASSERT_EQ(link().pendingCommand, cmd);
    }

    // Runs ticks, answering every command sent, until nothing is left to send.
    void RunUntilQuiet(int maxTicks = 10000)
    {
        // One command takes two rounds: a tick sends it and the answer is pushed, then the next
        // tick reads that answer. A full queue of 99 is thus done in about 200 ticks, and maxTicks
        // only stops a link that hangs. Quiet means idle, no bytes waiting, an empty slot and an
        // empty queue, all four at once.
        for (int i = 0; i < maxTicks; ++i) {
            engine().tick();
            if (link().linkState == LinkState::AwaitingEcho && port.incoming.empty())
                port.answer(link().pendingCommand, "OK");
            else if (link().linkState == LinkState::Idle && port.incoming.empty() && link().nextCommand.empty()
                     && engine().queuedCount() == 0)
                return;
        }
        FAIL() << "link did not go quiet";
    }

    FakeSerialPort port;
    FakeClock clock;
    std::string comPort = "1";
    std::string frqPoling = "1";
    // Declared after the port, the clock and the two setting texts, so it is destroyed before
    // them; the engine and its handlers refer to all four.
    std::unique_ptr<LinkEngine> eng;
    Replies replies;
    int echoes = 0;
    int noPorts = 0;
};

// ---- framing and matching -------------------------------------------------------

TEST_F(LinkTest, EchoAndReplyInOneReadAreBothHandledInOneTick)
{
    Send("VA~FR0");
    port.answer("VA~FR0", "145.500000");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR0", "145.500000"}}));
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(link().linkState, LinkState::Idle);
    EXPECT_EQ(link().rxBuffer, "");
    EXPECT_EQ(link().pendingCommand, "VA~FR0");  // never cleared
}

// A CR completes a line at once, without waiting for its LF. When the read stops between the two,
// the LF turns up at the head of the next read and must not become part of the reply: "\n145.5\r"
// has to give "145.5".
TEST_F(LinkTest, ReadEndingAfterCrTakesTheLineAndDropsTheLfOfTheNextRead)
{
    Send("VA~FR0");
    port.push("VA~FR0\r");
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingReply);
    EXPECT_EQ(link().rxBuffer, "");
    port.push("\n145.5\r");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR0", "145.5"}}));
    EXPECT_EQ(link().rxBuffer, "");
    // The next read starts with that reply's LF: it waits, then is dropped from the next line.
    port.push("\n");
    engine().tick();
    EXPECT_EQ(link().rxBuffer, "\n");
}

// A line may be cut anywhere. The first read leaves "VA~F", the second completes the echo and
// leaves "430.0", and the third joins "00000" to it, giving "430.000000". The state moves on only
// when a CR has completed a line.
TEST_F(LinkTest, PartialLinesWaitInTheBuffer)
{
    Send("VA~FR1");
    port.push("VA~F");
    engine().tick();
    EXPECT_EQ(link().rxBuffer, "VA~F");
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
    port.push("R1\r\n430.0");
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingReply);
    EXPECT_EQ(link().rxBuffer, "430.0");
    port.push("00000\r\n");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR1", "430.000000"}}));
    EXPECT_EQ(link().rxBuffer, "");
}

// Within one read the character after a CR is skipped as the LF, whatever it is. With
// "VA~FR0\r145.5\r" that costs the "1", so the reply is "45.5"; the last CR has nothing behind it
// to skip.
TEST_F(LinkTest, CrOnlyLineEndEatsTheNextCharacter)
{
    Send("VA~FR0");
    port.push("VA~FR0\r145.5\r");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR0", "45.5"}}));
    EXPECT_EQ(link().rxBuffer, "");
}

TEST_F(LinkTest, CrOnlyLineEndEatsTheFirstCharacterOfTheEcho)
{
    Send("VA~FR0");
    // The echo arrives as "A~FR0", which is not the pending command, so the link goes on waiting
    // and 145.5 is passed over as one more line that is no echo.
    port.push("x\rVA~FR0\r\n145.5\r\n");  // "V" goes with the noise line's CR
    engine().tick();
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
}

// The echo is compared byte for byte. Lines that differ only in case leave the state alone, and
// the true echo is still accepted after them.
TEST_F(LinkTest, EchoDifferingInCaseIsIgnored)
{
    Send("VA~MOD0");
    port.push("va~mod0\r\nVA~Mod0\r\n");
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
    EXPECT_EQ(echoes, 0);
    EXPECT_TRUE(replies.empty());
    port.answer("VA~MOD0", "FM");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~MOD0", "FM"}}));
}

TEST_F(LinkTest, EchoMustEqualTheWholeCommand)
{
    Send("VA~KEY.");
    // Four near misses: one character short, a trailing blank, a leading blank and one character
    // too many. Nothing is trimmed before the comparison and a matching prefix is not enough.
    port.push("VA~KEY\r\nVA~KEY. \r\n VA~KEY.\r\nVA~KEY.x\r\n");
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
    port.answer("VA~KEY.", "OK");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~KEY.", "OK"}}));
}

// Once the echo has come, the next complete line is the reply whatever it holds, so an empty line
// ends the transaction with an empty reply instead of being skipped.
TEST_F(LinkTest, EmptyLineAwaitingReplyIsAnEmptyReply)
{
    Send("VA~FR0");
    port.push("VA~FR0\r\n\r\n");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR0", ""}}));
    EXPECT_EQ(link().linkState, LinkState::Idle);
}

// What a line means depends on the state and not on its text: the first copy is taken as the echo,
// and the second, now that a reply is due, is reported as the reply. onEcho therefore fires once.
TEST_F(LinkTest, SecondCopyOfTheEchoIsTheReply)
{
    Send("VA~FR0");
    port.push("VA~FR0\r\nVA~FR0\r\n");
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~FR0", "VA~FR0"}}));
    EXPECT_EQ(echoes, 1);
}

// Idle lines are still read and framed, which empties the buffer, but none of them reaches a
// handler or changes the state.
TEST_F(LinkTest, LinesWhileIdleAreIgnored)
{
    port.push("VA~FR0\r\n145.5\r\nnoise\r\n");
    engine().tick();
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(echoes, 0);
    EXPECT_EQ(link().linkState, LinkState::Idle);
    EXPECT_EQ(link().rxBuffer, "");
}

TEST_F(LinkTest, LinesAfterTheReplyAreIgnored)
{
    Send("VA~VOL0");
    port.push("VA~VOL0\r\n12\r\n13\r\nVA~VOL0\r\n");
    // The "12" puts the link back to idle, so "13" and the second echo go unheard. pendingCommand
    // still holds VA~VOL0 at that point, which shows that the state alone decides whether an echo
    // is expected.
    engine().tick();
    EXPECT_EQ(replies, (Replies{{"VA~VOL0", "12"}}));
    EXPECT_EQ(link().linkState, LinkState::Idle);
}

TEST_F(LinkTest, OnEchoFiresOnlyForTheEcho)
{
    Send("VA~SQL1");
    port.push("other\r\n");
    engine().tick();
    EXPECT_EQ(echoes, 0);
    port.push("VA~SQL1\r\n");
    engine().tick();
    EXPECT_EQ(echoes, 1);
    port.push("3\r\n");
    engine().tick();
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(LinkTest, HandlersMayBeUnset)
{
    engine();
    // engine() installed the recording handlers and does not put them back once the engine exists,
    // so they stay unset from here on. The engine has to test each one before calling it.
    eng->onReply = nullptr;
    eng->onEcho = nullptr;
    eng->onNoPort = nullptr;
    Send("VA~FR0");
    port.answer("VA~FR0", "x");
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::Idle);
    port.opened = false;
    link().nextCommand = "VA~FR1";
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
}

TEST_F(LinkTest, ReplyHandlerMayQueueAndTheSameTickRefills)
{
    // Takes the place of the recording handler, so replies stays empty in this test. The command
    // it queues reaches the slot within the same tick because the refill comes after the reading;
    // going out takes another tick.
    engine().onReply = [this](const std::string&, const std::string&) { engine().addCommand("VA~TSQ0"); };
    Send("VA~TSQ0001");
    port.answer("VA~TSQ0001", "OK");
    engine().tick();
    EXPECT_EQ(link().nextCommand, "VA~TSQ0");
    EXPECT_EQ(engine().queuedCount(), 0);
}

// ---- timeout --------------------------------------------------------------------

TEST_F(LinkTest, SixtySecondsWithoutReplyAbandonsTheCommand)
{
    Send("VA~FR0");
    const double sent = clock.t;
    EXPECT_EQ(link().sentAt, sent);
    // A command is ready in the slot during the whole wait, so the test can tell whether the
    // give-up and the next send fall into the same tick.
    link().nextCommand = "VA~FR1";
    clock.t = sent + 60.0;
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho) << "at exactly 60 s the link still waits";
    // The limit itself still counts as waiting: at 60.0 s nothing happens and at 60.001 s the
    // command is abandoned. Both times are set from the moment of sending, so no rounding from
    // repeated steps can blur the edge.
    clock.t = sent + 60.001;
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::Idle);
    EXPECT_EQ(link().pendingCommand, "VA~FR0");
    EXPECT_EQ(port.lines(), std::vector<std::string>{"VA~FR0"}) << "the timeout tick sends nothing";
    engine().tick();
    EXPECT_EQ(port.lines(), (std::vector<std::string>{"VA~FR0", "VA~FR1"}));
}

// Whoever listens (the line log, the network server) hears of each command that goes
// out and of each one given up.
TEST_F(LinkTest, SentAndGivenUpCommandsAreTold)
{
    std::vector<std::string> sent, givenUp;
    // Both lists capture by reference, and the handlers are set before the first Send so that no
    // command is missed. The first command is answered and shows up only in sent; the second runs
    // past 60 s and shows up in both.
    engine().onSent = [&](const std::string& c) { sent.push_back(c); };
    engine().onGiveUp = [&](const std::string& c) { givenUp.push_back(c); };
    Send("VA~FR0");
    port.answer("VA~FR0", "145.500000");
    engine().tick();
    Send("VA~VOL020");
    clock.advance(60.5);
    engine().tick();
    EXPECT_EQ(sent, (std::vector<std::string>{"VA~FR0", "VA~VOL020"}));
    EXPECT_EQ(givenUp, std::vector<std::string>{"VA~VOL020"});
    // Without a port the tick still moves the command out of the slot and counts it as sent for
    // the state, but onSent stays quiet because no bytes were written.
    port.opened = false;
    link().nextCommand = "VA~FR1";
    engine().tick();
    EXPECT_EQ(sent.size(), 2u) << "nothing went out without a port";
}

TEST_F(LinkTest, TimeoutAlsoWhileAwaitingTheReply)
{
    Send("VA~FR0");
    port.push("VA~FR0\r\n");
    engine().tick();
    ASSERT_EQ(link().linkState, LinkState::AwaitingReply);
    // The echo alone does not save a command: the wait for the reply is given up in the same way
    // as the wait for the echo. The link is idle afterwards, so the late "145.5" finds nobody
    // waiting for it.
    clock.advance(60.5);
    engine().tick();
    EXPECT_EQ(link().linkState, LinkState::Idle);
    // A late reply is ignored.
    port.push("145.5\r\n");
    engine().tick();
    EXPECT_TRUE(replies.empty());
}

// A burst (the tail of a late reply) holds the next command back until a tick finds
// nothing waiting; bytes that never stop (a wrong device, a streaming service) hold it
// back for a second at most, and never hold the give-up of a command on its way.
struct StreamCase {
    const char* name;
    double streamSeconds;  // bytes arrive on every tick for this long after the give-up
    // Whether the next command goes out while the bytes are still arriving, or only on the quiet
    // tick after them.
    bool sentDuringStream;
};

class ArrivingBytes : public LinkTest, public ::testing::WithParamInterface<StreamCase> {};

// Runs in two phases. First, noise on each tick until the pending command is given up, which must
// happen on time in spite of the bytes. Then noise for streamSeconds more, while the test notes
// when the command in the slot goes out, if it does.
TEST_P(ArrivingBytes, GiveUpCountsFromTheSendAndTheNextCommandWaitsASecondAtMost)
{
    const double tick = 0.05;
    Send("VA~FR0");
    const double sent = clock.t;
    link().nextCommand = "VA~FR1";
    std::vector<double> givenUpAt;
    engine().onGiveUp = [&](const std::string&) { givenUpAt.push_back(clock.t); };
    // Holds no CR, so it never completes a line and can be neither echo nor reply; it only makes
    // sure that each tick finds bytes waiting. Over 60 s at 0.05 s a tick this comes to about 1200
    // pushes, nearly 5 MB, which is why the buffer size is checked at the end.
    const std::string noise(4096, 'X');
    // The bound of 120 s ends the loop if the give-up never comes, so that a broken engine fails
    // the test instead of hanging it.
    while (givenUpAt.empty() && clock.t < sent + 120) {
        clock.advance(tick);
        port.push(noise);
        engine().tick();
    }
    ASSERT_EQ(givenUpAt.size(), 1u) << "a stream held the command on its way";
    EXPECT_GT(givenUpAt[0] - sent, engine().replyTimeout);
    // The give-up can be seen only on a tick, so it may come up to one tick after the limit. The
    // 1e-9 covers the rounding that builds up when 0.05 is added many times.
    EXPECT_LE(givenUpAt[0] - sent, engine().replyTimeout + tick + 1e-9);
    EXPECT_EQ(port.lines(), std::vector<std::string>{"VA~FR0"}) << "the give-up tick sends nothing";

    const double streamEnd = clock.t + GetParam().streamSeconds;
    double nextSentAt = 0;
    while (clock.t < streamEnd && nextSentAt == 0) {
        clock.advance(tick);
        port.push(noise);
        engine().tick();
        // The first line is VA~FR0 from Send, so a second line means that VA~FR1 has gone out. A
        // nextSentAt of 0 stands for not sent; the clock is more than 60 s along by now, so no
        // real send can carry that time.
        if (port.lines().size() == 2)
            nextSentAt = clock.t;
    }
    EXPECT_EQ(nextSentAt != 0, GetParam().sentDuringStream);
    if (nextSentAt != 0) {
        // Two ticks of slack, 0.1 s here: the hold is noticed on a tick and its end is acted on at
        // a tick.
        EXPECT_LE(nextSentAt - givenUpAt[0], engine().sendHoldLimit + 2 * tick + 1e-9);
    }
    engine().tick();  // nothing waiting
    EXPECT_EQ(port.lines(), (std::vector<std::string>{"VA~FR0", "VA~FR1"}));
    EXPECT_LE(link().rxBuffer.size(), PanelLink::MaxLineBytes);
}

// Half a second of bytes stays below the hold limit, so the send waits for the quiet tick after
// the loop. Five seconds go beyond it, so the command has to go out in the middle of the stream.
INSTANTIATE_TEST_SUITE_P(Link, ArrivingBytes,
                         ::testing::Values(StreamCase{"ShortBurstHoldsTheSendUntilQuiet", 0.5, false},
                                           StreamCase{"EndlessStreamHoldsItASecond", 5.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sending and the queue ------------------------------------------------------

TEST_F(LinkTest, WriteCommandWritesTheTextAndOneCr)
{
    engine().writeCommand("VA~FR0");
    EXPECT_EQ(port.written, "VA~FR0\r");
    EXPECT_EQ(noPorts, 0);
}

TEST_F(LinkTest, ClosedPortCallsOnNoPortAndTheCommandCountsAsSent)
{
    port.opened = false;
    link().nextCommand = "VA~KEY5";
    // A time of its own, so that sentAt shows the moment of the attempt being stamped even though
    // nothing was written. The command then waits like any other, which is why the port's absence
    // is told once and not on every tick.
    clock.t = 1234.5;
    engine().tick();
    EXPECT_EQ(noPorts, 1);
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
    EXPECT_EQ(link().pendingCommand, "VA~KEY5");
    EXPECT_EQ(link().nextCommand, "");
    EXPECT_EQ(link().sentAt, 1234.5);
    engine().tick();
    EXPECT_EQ(noPorts, 1) << "not retried";
}

TEST_F(LinkTest, TickReenteredFromOnNoPortReturnsAtOnce)
{
    int inner = 0;
    engine().onNoPort = [this, &inner] {
        ++inner;
        // Gives the inner tick something to read. Without bytes waiting, a tick that wrongly ran
        // would look the same as one that returned at once.
        port.push("VA~KEY5\r\nOK\r\n");
        // A copy of the whole link state taken in the middle of the outer tick. The checks after
        // the inner tick compare against this moment and not against the state before the outer
        // one.
        const PanelLink before = link();
        engine().tick();  // as a timer tick arriving while the message box is shown
        EXPECT_TRUE(link().tickBusy);
        EXPECT_EQ(port.incoming, "VA~KEY5\r\nOK\r\n") << "the inner tick read nothing";
        EXPECT_EQ(link().nextCommand, before.nextCommand);
        EXPECT_EQ(link().queueRead, before.queueRead);
        EXPECT_EQ(link().linkState, before.linkState);
    };
    port.opened = false;
    engine().addCommand("VA~KEY6");
    link().nextCommand = "VA~KEY5";
    engine().tick();
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(link().tickBusy);
    // The outer tick carries on after the handler returns: it ends with the command counted as
    // sent, refills the slot from the queue and clears the busy flag.
    EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
    EXPECT_EQ(link().nextCommand, "VA~KEY6");
    engine().tick();  // the bytes pushed inside are read now
    EXPECT_EQ(replies, (Replies{{"VA~KEY5", "OK"}}));
}

TEST_F(LinkTest, BusyTickDoesNothing)
{
    // The flag is set by hand, as if another tick were under way. The tick that finds it set must
    // leave it set, because clearing it is up to the tick that set it; otherwise a third tick
    // could run inside the first.
    link().tickBusy = true;
    link().nextCommand = "VA~FR0";
    port.push("abc\r\n");
    engine().tick();
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(port.incoming, "abc\r\n");
    EXPECT_TRUE(link().tickBusy);
}

TEST_F(LinkTest, RefillOrderWithThreeQueued)
{
    engine().addCommand("VA~KEY1");
    engine().addCommand("VA~KEY2");
    engine().addCommand("VA~KEY3");
    EXPECT_EQ(engine().queuedCount(), 3);
    // A tick sends what is in the slot before it refills the slot, so a queued command needs one
    // tick to reach the slot and another to go out.
    engine().tick();
    EXPECT_EQ(port.written, "") << "first tick only refills";
    EXPECT_EQ(link().nextCommand, "VA~KEY1");
    EXPECT_EQ(link().queueRead, 1);
    // Sends VA~KEY1 and refills with VA~KEY2 in the same tick. queueRead now stands at 2 although
    // a single command has been written, because it counts what has left the queue and not what
    // has gone out.
    engine().tick();
    EXPECT_EQ(port.written, "VA~KEY1\r");
    EXPECT_EQ(link().nextCommand, "VA~KEY2");
    EXPECT_EQ(link().queueRead, 2);
    // Waiting for the echo: the slot stays, the queue waits.
    engine().tick();
    EXPECT_EQ(link().nextCommand, "VA~KEY2");
    EXPECT_EQ(link().queueRead, 2);
    port.answer("VA~KEY1", "OK");
    engine().tick();  // reads; no send on a tick with bytes waiting
    EXPECT_EQ(port.written, "VA~KEY1\r");
    engine().tick();
    EXPECT_EQ(port.written, "VA~KEY1\rVA~KEY2\r");
    EXPECT_EQ(link().nextCommand, "VA~KEY3");
    EXPECT_EQ(engine().queuedCount(), 0);
}

TEST_F(LinkTest, QueuedCommandFollowsAPollAlreadyInTheSlot)
{
    engine(LinkProfile::FrontPanel()).pollTick();
    ASSERT_EQ(link().nextCommand, "VA~FR0");
    engine().addCommand("VA~KEY5");
    // The poll leaves the slot, and the refill at the end of the same tick puts the queued command
    // there. The poll tick that follows finds the slot taken and keeps its step at 1, so VA~FR1 is
    // put off and not skipped.
    engine().tick();
    EXPECT_EQ(port.lines(), std::vector<std::string>{"VA~FR0"});
    EXPECT_EQ(link().nextCommand, "VA~KEY5");
    engine().pollTick();  // polling pauses while the slot is taken
    EXPECT_EQ(link().nextCommand, "VA~KEY5");
    EXPECT_EQ(link().pollStep, 1);
    port.answer("VA~FR0", "145.5");
    engine().tick();
    engine().tick();
    EXPECT_EQ(port.lines(), (std::vector<std::string>{"VA~FR0", "VA~KEY5"}));
    EXPECT_EQ(replies, (Replies{{"VA~FR0", "145.5"}}));
}

TEST_F(LinkTest, QueuePositionsWrapAt99)
{
    // queueRead is the position taken next and queueWrite the one filled next; equal positions
    // mean an empty queue. Started at 99, the first command lands in 99 and the second in 0, which
    // leaves read at 99, write at 1 and a count of 2 across the wrap.
    link().queueRead = 99;
    link().queueWrite = 99;
    engine().addCommand("A");
    EXPECT_EQ(link().queueWrite, 0);
    EXPECT_EQ(link().commandQueue[99], "A");
    engine().addCommand("B");
    EXPECT_EQ(link().commandQueue[0], "B");
    EXPECT_EQ(engine().queuedCount(), 2);
    engine().tick();
    EXPECT_EQ(link().nextCommand, "A");
    EXPECT_EQ(link().queueRead, 0);
    engine().tick();
    EXPECT_EQ(link().nextCommand, "B");
    EXPECT_EQ(link().queueRead, 1);
}

TEST_F(LinkTest, FullQueueKeepsItsNinetyNineAndDropsTheNewcomer)
{
    // The ring has 100 positions but holds 99, since a hundredth command would make the two
    // positions equal again and the queue would look empty. Starting at 0 fills it without passing
    // the end, 57 wraps partway through and 99 wraps after the first command.
    for (int start : {0, 57, 99}) {
        SCOPED_TRACE(start);
        eng.reset();
        port.written.clear();
        link().queueRead = link().queueWrite = start;
        for (int i = 0; i < 99; ++i)
            engine().addCommand("VA~KEY" + std::to_string(i));
        EXPECT_EQ(engine().queuedCount(), 99);
        engine().addCommand("VA~DROPPED");
        EXPECT_EQ(engine().queuedCount(), 99);
        // Drains the queue through real sends, so the lines show that the dropped command
        // overwrote nothing and that the order held across the wrap.
        RunUntilQuiet();
        const auto sent = port.lines();
        ASSERT_EQ(sent.size(), 99u);
        for (int i = 0; i < 99; ++i)
            EXPECT_EQ(sent[i], "VA~KEY" + std::to_string(i));
    }
}

TEST_F(LinkTest, QueueWorksAgainAfterBeingFull)
{
    // C0 to C98 fit and the remaining 51 are dropped. After the drain both positions stand at 99,
    // so "again" is stored in the last position and the ring has to wrap to take it out.
    for (int i = 0; i < 150; ++i)
        engine().addCommand("C" + std::to_string(i));
    RunUntilQuiet();
    EXPECT_EQ(port.lines().size(), 99u);
    port.written.clear();
    engine().addCommand("again");
    RunUntilQuiet();
    EXPECT_EQ(port.lines(), std::vector<std::string>{"again"});
}

TEST_F(LinkTest, WaitingCommandIsReplacedInItsPlaceUntilItGoesOut)
{
    // Across the ring's wrap, so that the search follows the ring's order.
    link().queueRead = link().queueWrite = 98;
    // Starting at 98, these land in positions 98, 99, 0 and 1. The command to be replaced sits
    // right before the wrap.
    for (const char* c : {"VA~KEY1", "VA~FW00145500000", "VA~MOD0", "VA~KEY2"})
        engine().addCommand(c);
    EXPECT_TRUE(engine().isWaiting("VA~FW00145500000"));
    EXPECT_TRUE(engine().replaceWaiting("VA~FW00145500000", "VA~FW00145600000"));
    EXPECT_FALSE(engine().isWaiting("VA~FW00145500000"));
    EXPECT_FALSE(engine().replaceWaiting("VA~FW00145500000", "VA~FW00145700000")) << "already replaced";

    engine().tick();  // VA~KEY1 into the slot
    engine().tick();  // sent
    ASSERT_EQ(link().pendingCommand, "VA~KEY1");
    EXPECT_EQ(link().nextCommand, "VA~FW00145600000");
    // A command in the slot has left the queue but has not been written, so it can still be
    // replaced. Once it is the pending command its bytes are out, and the same call has to return
    // false.
    EXPECT_TRUE(engine().replaceWaiting("VA~FW00145600000", "VA~FW00145700000")) << "the slot still waits";
    port.answer("VA~KEY1", "OK");
    engine().tick();
    engine().tick();
    ASSERT_EQ(link().pendingCommand, "VA~FW00145700000");
    EXPECT_FALSE(engine().isWaiting("VA~FW00145700000")) << "on its way, no longer waiting";
    EXPECT_FALSE(engine().replaceWaiting("VA~FW00145700000", "VA~FW00145800000"));
    EXPECT_FALSE(engine().isWaiting("")) << "an empty slot holds no command";
    RunUntilQuiet();
    // The 145.5 and 145.6 MHz texts never went out, and the final one was sent in the place of the
    // first, between VA~KEY1 and VA~MOD0.
    EXPECT_EQ(port.lines(), (std::vector<std::string>{"VA~KEY1", "VA~FW00145700000", "VA~MOD0", "VA~KEY2"}));
}

TEST_F(LinkTest, NoPortNumberMeansTicksDoNothing)
{
    // In none of these does the text begin with a whole number of 1 or more: "0.5" reads as 0,
    // "-3" is below zero and "x1" does not start with a digit.
    for (const char* value : {"", "0", "abc", "0.5", "-3", " ", "x1"}) {
        SCOPED_TRACE(value);
        comPort = value;
        eng.reset();
        port.written.clear();
        port.incoming = "VA~FR0\r\n145\r\n";
        // Gives the tick every kind of work at once: bytes to read, an echo to match, a command in
        // the slot and one in the queue. All of it has to be untouched after three ticks.
        engine().addCommand("VA~KEY1");
        link().nextCommand = "VA~KEY0";
        link().linkState = LinkState::AwaitingEcho;
        link().pendingCommand = "VA~FR0";
        for (int i = 0; i < 3; ++i)
            engine().tick();
        EXPECT_EQ(port.incoming, "VA~FR0\r\n145\r\n");
        EXPECT_EQ(link().rxBuffer, "");
        EXPECT_EQ(port.written, "");
        EXPECT_EQ(link().nextCommand, "VA~KEY0");
        EXPECT_EQ(engine().queuedCount(), 1);
        EXPECT_EQ(link().linkState, LinkState::AwaitingEcho);
        // Leaving early for want of a port must not leave the busy flag set, or the ticks would
        // stay dead after a port is chosen.
        EXPECT_FALSE(link().tickBusy);
        EXPECT_TRUE(replies.empty());
    }
}

TEST_F(LinkTest, PortNumberIsTheLeadingNumberOfComPort)
{
    // Leading blanks are passed over and whatever follows the number is ignored, so "1abc" reads
    // as 1 and "2.5" as 2.
    for (const char* value : {"1", " 3", "16", "1abc", "1.0", "2.5"}) {
        SCOPED_TRACE(value);
        comPort = value;
        EXPECT_TRUE(PortChosen(comPort));
        eng.reset();
        port.written.clear();
        link().nextCommand = "VA~FR0";
        engine().tick();
        EXPECT_EQ(port.written, "VA~FR0\r");
    }
    EXPECT_FALSE(PortChosen(""));
}

TEST_F(LinkTest, ResetKeepsBufferAndPendingCommand)
{
    Send("VA~FR0");
    port.push("VA~FR0\r\npart");
    engine().tick();
    engine().addCommand("X");
    link().nextCommand = "Y";
    link().pollStep = 7;
    // Moves the clock away from the time of sending, so that the check of sentAt tells a fresh
    // stamp from the old one.
    clock.advance(5);
    engine().reset();
    // The half line survives the reset, but the state goes back to idle, so even if the rest of it
    // arrives it is not reported as the reply to VA~FR0.
    EXPECT_EQ(link().rxBuffer, "part");
    EXPECT_EQ(link().pendingCommand, "VA~FR0");
    EXPECT_EQ(link().linkState, LinkState::Idle);
    EXPECT_EQ(link().nextCommand, "");
    EXPECT_EQ(link().queueRead, 0);
    EXPECT_EQ(link().queueWrite, 0);
    EXPECT_EQ(link().pollStep, -2);
    EXPECT_EQ(link().sentAt, clock.t);
    EXPECT_FALSE(link().tickBusy);
}

TEST(LinkConstants, EachWindowTicksAtItsPeriodAndStartsAtItsPollStep)
{
    EXPECT_EQ(LinkProfile::FrontPanel().tickPeriodMs, 200);
    EXPECT_EQ(LinkProfile::Tables().tickPeriodMs, 50);
    EXPECT_EQ(kPollPeriodMs, 500);
    EXPECT_EQ(LinkProfile::FrontPanel().firstStep, 0);
    EXPECT_EQ(LinkProfile::Tables().firstStep, -2);
    // One more than the queue can hold, since one position stays free to tell full from empty.
    EXPECT_EQ(PanelLink::QueueSize, 100);
}

// ---- poll cycles ----------------------------------------------------------------

TEST_F(LinkTest, FrontPanelAlternatesFrequencyPolls)
{
    engine(LinkProfile::FrontPanel());
    EXPECT_EQ(link().pollStep, 0);
    std::vector<std::string> polled;
    for (int i = 0; i < 6; ++i) {
        engine().pollTick();
        polled.push_back(link().nextCommand);
        // Empties the slot by hand in place of the tick that would send it; otherwise the next
        // poll would find it taken and hold its step.
        link().nextCommand.clear();
    }
    EXPECT_EQ(polled, (std::vector<std::string>{"VA~FR0", "VA~FR1", "VA~FR0", "VA~FR1", "VA~FR0", "VA~FR1"}));
}

TEST_F(LinkTest, FrontPanelPollWaitsForAFreeSlot)
{
    engine(LinkProfile::FrontPanel());
    link().nextCommand = "VA~KEY1";
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~KEY1");
    // The step stays where it was, so a poll that finds the slot taken is made later and not lost.
    EXPECT_EQ(link().pollStep, 0);
}

TEST_F(LinkTest, FrontPanelWithoutFrequencyPollingDoesNothing)
{
    for (const char* value : {"0", "2", "", "abc"}) {
        SCOPED_TRACE(value);
        frqPoling = value;
        eng.reset();
        for (int i = 0; i < 5; ++i)
            engine(LinkProfile::FrontPanel()).pollTick();
        EXPECT_EQ(link().nextCommand, "");
        // In the front panel the step stands still while polling is off. The tables cycle differs
        // here: its step goes on advancing.
        EXPECT_EQ(link().pollStep, 0);
    }
}

// The tables window's first read in the order polled. Entry i belongs to poll step i - 2, so the
// sixteen commands cover steps -2 to 13.
const std::vector<std::string> kFullRead = {
    "VA~FR0",  "VA~FR1",  "VA~SQL0", "VA~SQL1", "VA~VOL0", "VA~VOL1", "VA~MOD0", "VA~MOD1",
    "VA~TSQ0", "VA~TSQ1", "VA~DCS0", "VA~DCS1", "VA~TRN0", "VA~TRN1", "VA~ST0",  "VA~ST1",
};

TEST_F(LinkTest, TablesPollFullReadThenFrequencies)
{
    int fullReads = 0;
    engine(LinkProfile::Tables()).onFullReadDone = [&fullReads] { ++fullReads; };
    EXPECT_EQ(link().pollStep, -2);
    std::vector<std::string> polled;
    std::vector<int> steps;
    for (int i = 0; i < 22; ++i) {
        engine().pollTick();
        polled.push_back(link().nextCommand);
        steps.push_back(link().pollStep);
        link().nextCommand.clear();
        // The sixteenth poll, i = 15, reports the full read done as it puts VA~ST1 in the slot; it
        // does not wait for an answer. Later polls must not report it again.
        EXPECT_EQ(fullReads, i >= 15 ? 1 : 0) << "after poll " << i;
    }
    std::vector<std::string> want = kFullRead;
    for (int i = 0; i < 3; ++i) {
        want.push_back("VA~FR0");
        want.push_back("VA~FR1");
    }
    EXPECT_EQ(polled, want);
    // Each value is the step after the poll. The full read climbs from -2 to 14, and from there
    // step 14 asks VA~FR0 and moves to 15, while step 15 asks VA~FR1 and goes back to 14.
    EXPECT_EQ(steps, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15, 14}));
}

TEST_F(LinkTest, TablesPollWaitsForAFreeSlot)
{
    engine(LinkProfile::Tables());
    link().nextCommand = "VA~KEY1";
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~KEY1");
    EXPECT_EQ(link().pollStep, -2);
}

TEST_F(LinkTest, TablesWithoutFrequencyPollingStillDoesTheFullRead)
{
    for (const char* value : {"0", "2"}) {
        SCOPED_TRACE(value);
        frqPoling = value;
        eng.reset();
        int fullReads = 0;
        engine(LinkProfile::Tables()).onFullReadDone = [&fullReads] { ++fullReads; };
        std::vector<std::string> polled;
        std::vector<int> steps;
        for (int i = 0; i < 22; ++i) {
            engine().pollTick();
            // Once the full read is over, the polls leave the slot empty, because the switch
            // governs steps 14 and 15 only. Recording those empty slots would spoil the comparison
            // with kFullRead.
            if (!link().nextCommand.empty())
                polled.push_back(link().nextCommand);
            steps.push_back(link().pollStep);
            link().nextCommand.clear();
        }
        EXPECT_EQ(polled, kFullRead);
        EXPECT_EQ(fullReads, 1);
        EXPECT_EQ(steps.back(), 14) << "pollStep goes on advancing";
        EXPECT_EQ(steps[16], 15);
    }
}

TEST_F(LinkTest, FrequencyPollingSwitchedOnLaterResumesFrequencyPolls)
{
    frqPoling = "0";
    engine(LinkProfile::Tables());
    // Sixteen polls for the full read and one more that asks nothing but still moves the step from
    // 14 to 15. That is why the first poll after switching on is VA~FR1 and not VA~FR0.
    for (int i = 0; i < 17; ++i) {
        engine().pollTick();
        link().nextCommand.clear();
    }
    EXPECT_EQ(link().pollStep, 15);
    frqPoling = "1";
    engine().pollTick();
    EXPECT_EQ(link().nextCommand, "VA~FR1");
}

TEST_F(LinkTest, PollsThroughTheTickAnsweredByAReceiver)
{
    // The tables window's whole first read, one transaction at a time.
    engine(LinkProfile::Tables());
    // Each round is one whole transaction: the poll fills the slot, a tick sends, and the next
    // tick reads the answer and leaves the link idle with a free slot for the round after.
    for (int round = 0; round < 16; ++round) {
        engine().pollTick();
        engine().tick();  // sends
        port.answer(link().pendingCommand, "r" + std::to_string(round));
        engine().tick();  // reads
    }
    EXPECT_EQ(port.lines(), kFullRead);
    ASSERT_EQ(replies.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(replies[i], Reply(kFullRead[i], "r" + std::to_string(i)));
}

// ---- bytes of any value, split anywhere ---------------------------------------------

// A stream of echo/reply pairs whose lines hold any byte but CR and LF, each ended by
// CR LF, answered in a loop (the reply handler reopens the wait for the echo). Delivered
// in one read or in random pieces, the same replies must come out.
TEST_F(LinkTest, RandomSplitsGiveTheSameRepliesAsOneRead)
{
    // A fixed seed, so a failing trial comes out the same on the next run.
    std::mt19937 rng(20240613);
    auto randomLine = [&rng] {
        std::string s;
        // Lengths run from 0 to 11, so empty replies and empty noise lines occur as well.
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            char c;
            do
                c = static_cast<char>(rng() & 0xFF);
            while (c == '\r' || c == '\n');
            s.push_back(c);
        }
        return s;
    };
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        std::string stream;
        for (int i = 0; i < 40; ++i) {
            if (rng() % 4 == 0)
                stream += randomLine() + "\r\n";  // noise while awaiting the echo
            stream += "VA~FR0\r\n" + randomLine() + "\r\n";
        }

        // Builds its own port, clock and engine, so both deliveries start from the same state. The
        // clock stands still, so no timeout can cut in between pieces.
        auto run = [&](bool split) {
            FakeSerialPort p;
            p.opened = true;
            FakeClock c;
            LinkEngine e(LinkProfile::Tables(), p, c);
            e.isPortChosen = [] { return true; };
            Replies got;
            e.onReply = [&](const std::string& cmd, const std::string& r) {
                got.emplace_back(cmd, r);
                // Puts the link back to waiting for the echo, so one engine can take all 40 pairs
                // without sending. This works because the engine is already idle when it calls the
                // handler and does not touch the state afterwards, and because pendingCommand is
                // kept.
                e.link().linkState = LinkState::AwaitingEcho;
            };
            e.link().pendingCommand = "VA~FR0";
            e.link().linkState = LinkState::AwaitingEcho;
            std::size_t pos = 0;
            while (pos < stream.size()) {
                // Pieces of 1 to 9 bytes fall inside echoes, inside replies and between a CR and
                // its LF. The last piece may be cut short by substr; pos then lies beyond the end
                // and the loop stops.
                const std::size_t len = split ? 1 + rng() % 9 : stream.size();
                p.push(stream.substr(pos, len));
                pos += len;
                e.tick();
                EXPECT_EQ(e.link().rxBuffer.find('\r'), std::string::npos);
                if (split && rng() % 3 == 0)
                    e.tick();  // a tick with nothing waiting now and then
            }
            // A last read ending right after a CR leaves that line's LF waiting.
            EXPECT_TRUE(e.link().rxBuffer.empty() || e.link().rxBuffer == "\n") << e.link().rxBuffer;
            return got;
        };
        const Replies whole = run(false);
        // Checks the reference result first, so that two runs that both lost replies cannot pass
        // by being equal.
        EXPECT_EQ(whole.size(), 40u);
        EXPECT_EQ(run(true), whole);
    }
}

// Any bytes at all (lone CRs and LFs included), split anywhere: nothing crashes, every
// complete line is taken in the tick that reads it, and the state stays in range.
TEST_F(LinkTest, RandomBytesSplitAnywhereNeverBreakTheLink)
{
    std::mt19937 rng(7);
    // The length of 3 is needed because the text holds a zero byte, at which the plain literal
    // would end.
    const std::string alphabet = std::string("\r\n\0", 3) + "VA~FR0x\xFF";
    engine(LinkProfile::Tables());
    for (int i = 0; i < 3000; ++i) {
        std::string chunk;
        const int n = static_cast<int>(rng() % 16);
        // About half the bytes come from the small alphabet, so that line ends and pieces of the
        // echo turn up far more often than they would among 256 values.
        for (int k = 0; k < n; ++k)
            chunk.push_back(rng() % 2 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() & 0xFF));
        port.push(chunk);
        if (rng() % 5 == 0)
            engine().addCommand("VA~FR0");
        if (rng() % 3 == 0)
            engine().pollTick();
        // More than the 60 s timeout, so that commands are given up at random points, also with
        // half a line in the buffer.
        if (rng() % 50 == 0)
            clock.advance(61);
        engine().tick();
        // Holds after every single tick: a CR left in the buffer would be a complete line that was
        // not taken.
        ASSERT_EQ(link().rxBuffer.find('\r'), std::string::npos);
        ASSERT_LE(link().rxBuffer.size(), PanelLink::MaxLineBytes);
        ASSERT_FALSE(link().tickBusy);
        ASSERT_GE(engine().queuedCount(), 0);
        ASSERT_LT(engine().queuedCount(), PanelLink::QueueSize);
    }
}

// A receiver's line is short. A line that grows past the bound is dropped up to its
// line end, told once however long it grows; the line after it is read as usual.
struct LongLineCase {
    const char* name;
    std::vector<std::string> reads;  // after the echo of VA~FR0
    // Counts lines and not reads: one line spread over several reads adds 1.
    int told;                        // times a too long line was told
    Replies replies;
};

class LongLines : public LinkTest, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLines, AreKeptUpToTheBoundThenDroppedToTheirEnd)
{
    std::vector<std::string> told;
    // start is the beginning of the dropped line, cut at the bound. The cases use X throughout, so
    // it must come out as exactly MaxLineBytes of them.
    engine().onLineTooLong = [&](const std::string& start) { told.push_back(start); };
    Send("VA~FR0");
    port.push("VA~FR0\r\n");
    engine().tick();
    for (const std::string& read : GetParam().reads) {
        port.push(read);
        engine().tick();
        // Checked after each read and not only at the end, since a megabyte in one read must not
        // stay in the buffer even for one tick.
        ASSERT_LE(link().rxBuffer.size(), PanelLink::MaxLineBytes);
    }
    EXPECT_EQ(static_cast<int>(told.size()), GetParam().told);
    for (const std::string& start : told)
        EXPECT_EQ(start, std::string(PanelLink::MaxLineBytes, 'X'));
    EXPECT_EQ(replies, GetParam().replies);
}

// The longest line still accepted. The line end does not count towards the bound.
const std::string kMax(PanelLink::MaxLineBytes, 'X');
const std::string kMegabyte(1 << 20, 'X');

// In the dropped cases 145.5 is still reported for VA~FR0, so a line that is too long does not use
// up the reply: the link goes on waiting and takes the next line. Exactly MaxLineBytes followed by
// CR LF is a normal reply, while one more X is told and dropped. In the last case the second read
// starts with an LF, which must not show up in the text that is told.
INSTANTIATE_TEST_SUITE_P(
    Link, LongLines,
    ::testing::Values(LongLineCase{"AtTheBoundIsALine", {kMax, "\r\n"}, 0, {{"VA~FR0", kMax}}},
                      LongLineCase{"OneByteOverIsDropped", {kMax + "X", "\r\n145.5\r\n"}, 1, {{"VA~FR0", "145.5"}}},
                      LongLineCase{"OverInOneReadWithItsEnd", {kMax + "X\r\n145.5\r\n"}, 1, {{"VA~FR0", "145.5"}}},
                      LongLineCase{"AMegabyteInPiecesIsToldOnce",
                                   {kMegabyte, kMegabyte, "XX", kMegabyte + "\r\n145.5\r\n"},
                                   1,
                                   {{"VA~FR0", "145.5"}}},
                      LongLineCase{"EachRunawayLineIsToldOnce",
                                   {kMegabyte + "\r\n", "\n" + kMegabyte + "\r\n", "145.5\r\n"},
                                   2,
                                   {{"VA~FR0", "145.5"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a receiver that does not answer -----------------------------------------------

class SilenceTest : public LinkTest {
protected:
    // Creates the engine right here, with the tables profile, so tests built on this fixture
    // cannot choose another one later.
    void SetUp() override
    {
        LinkTest::SetUp();
        engine().onSilenceChanged = [this](bool silent) { changes.push_back(silent); };
        engine().onNoAnswer = [this] { ++noAnswers; };
    }

    // Ticks of 1/16 s (exact in binary: no drift across 3 s) until `seconds` have passed.
    void runFor(double seconds, const std::string& eachTick = {})
    {
        // Three seconds are exactly 48 ticks. The small margin keeps an end that is no multiple of
        // 1/16 s from hanging on rounding; 0.1 s, for instance, takes two ticks.
        for (const double end = clock.t + seconds; clock.t < end - 1e-9;) {
            clock.advance(0.0625);
            port.push(eachTick);
            engine().tick();
        }
    }

    // The silence changes in the order told, so a repeated true would show up as an extra entry.
    std::vector<bool> changes;
    // Goes up once for each command left unanswered, even while the silence itself is already
    // known and not told again.
    int noAnswers = 0;
};

TEST_F(SilenceTest, ThreeSecondsWithoutALineWhileACommandWaitsUntilTheNextLine)
{
    Send("VA~FR0");
    runFor(3.0);
    EXPECT_TRUE(changes.empty()) << "at 3 s the receiver is not silent yet";
    // One more tick brings the wait to 3.0625 s, the first moment past the limit.
    runFor(0.0625);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(engine().receiverSilent());
    // Bytes without a line end are no line; the silence is told once.
    runFor(10, "XX");
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(noAnswers, 1);
    // The give-up still comes at 60 s; the next command unanswered is told again, the
    // silence not.
    link().nextCommand = "VA~FR1";
    // VA~FR0 has waited about 13 s by now, so it is given up some 47 s into this run. VA~FR1 goes
    // out right after it, and the time left is more than enough for it to count as unanswered too.
    runFor(60);
    ASSERT_EQ(port.lines(), (std::vector<std::string>{"VA~FR0", "VA~FR1"}));
    runFor(3.1);
    EXPECT_EQ(noAnswers, 2);
    EXPECT_EQ(changes, std::vector<bool>{true});
    // A port reopened keeps it: only a line from the receiver ends it.
    engine().reset();
    EXPECT_TRUE(engine().receiverSilent());
    // The link is idle after the reset, so this line answers nothing and is ignored otherwise. It
    // still ends the silence, because any complete line shows that the receiver is there.
    port.push("late\r\n");
    engine().tick();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine().receiverSilent());
}

// Declared ahead because the case struct takes a QuietLink in its function while QuietLink takes
// the case struct as its parameter.
class QuietLink;

struct QuietCase {
    const char* name;
    std::function<void(QuietLink&)> run;
    bool silent;
};

// Makes the protected helpers public, so that the lambdas in the case list, which stand outside
// the class, can drive the fixture.
class QuietLink : public SilenceTest, public ::testing::WithParamInterface<QuietCase> {
public:
    using SilenceTest::link;
    using SilenceTest::port;
    using SilenceTest::runFor;
    using SilenceTest::Send;
};

TEST_P(QuietLink, IsSilentOnlyWithACommandWaitingOnAnOpenPort)
{
    GetParam().run(*this);
    EXPECT_EQ(engine().receiverSilent(), GetParam().silent);
}

INSTANTIATE_TEST_SUITE_P(Link, QuietLink,
                         ::testing::Values(QuietCase{"IdleForAMinute", [](auto& t) { t.runFor(60); }, false},
                                           QuietCase{"EchoAfterTwoSecondsThenTwoMore",
                                                     [](auto& t) {
                                                         t.Send("VA~FR0");
                                                         t.runFor(2);
                                                         t.port.push("VA~FR0\r\n");
                                                         // 4.5 s after the send but only 2.5 s after the
                                                         // echo: a line starts the three seconds afresh.
                                                         t.runFor(2.5);
                                                     },
                                                     false},
                                           QuietCase{"EchoAfterTwoSecondsThenThreeMore",
                                                     [](auto& t) {
                                                         t.Send("VA~FR0");
                                                         t.runFor(2);
                                                         t.port.push("VA~FR0\r\n");
                                                         // The echo has come but the reply has not, and 3.1 s
                                                         // have passed since that line. Waiting for the reply
                                                         // counts towards the silence as much as waiting for
                                                         // the echo.
                                                         t.runFor(3.1);
                                                     },
                                                     true},
                                           QuietCase{"CommandWithoutAPort",
                                                     [](auto& t) {
                                                         // The command counts as sent and the link waits for
                                                         // its echo, but with nothing written there is no
                                                         // receiver to call silent.
                                                         t.port.opened = false;
                                                         t.link().nextCommand = "VA~KEY5";
                                                         t.runFor(10);
                                                     },
                                                     false},
                                           QuietCase{"RepliesEverySecond",
                                                     [](auto& t) {
                                                         for (int i = 0; i < 10; ++i) {
                                                             t.Send("VA~FR0");
                                                             t.runFor(0.9);
                                                             t.port.answer("VA~FR0", "145.5");
                                                             // Two ticks, enough to read the answer and leave the
                                                             // link idle with nothing waiting, as the next Send
                                                             // needs.
                                                             t.runFor(0.1);
                                                         }
                                                     },
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- network clients' lines ---------------------------------------------------------

class NetworkShareTest : public LinkTest {
protected:
    // A client that never stops sending: each line it gives is numbered.
    void flood()
    {
        // Never gives an empty line, so the engine finds a network command whenever it asks. given
        // counts how often it asked.
        engine().takeNetworkCommand = [this] { return "VA~NET" + std::to_string(given++); };
    }

    // Runs the link for `ms` of ticks and polls at the window's periods, a receiver
    // answering each command at the next tick.
    void run(int ms)
    {
        // Time here is the plain counter now, which goes on from one call to the next. The fake
        // clock is not moved, so timeouts and the silence play no part in these runs.
        const int tick = engine().profile().tickPeriodMs;
        for (const int end = now + ms; now < end; now += tick) {
            // True on the first tick at or after each multiple of 500 ms. With 200 ms ticks the
            // polls fall at 0, 600, 1000 and 1600, with 50 ms ticks at 0, 500, 1000 and 1500; both
            // make 20 in ten seconds.
            if (now % kPollPeriodMs < tick)
                engine().pollTick();
            // Answers the command sent by the tick before, just ahead of the tick that will read
            // it.
            if (link().linkState == LinkState::AwaitingEcho && port.incoming.empty())
                port.answer(link().pendingCommand, "OK");
            engine().tick();
        }
    }

    int sentStartingWith(const std::string& prefix) const
    {
        int n = 0;
        // rfind with position 0 looks only at the start of the line, so it tells whether the line
        // begins with the prefix; the true or false is added as 1 or 0.
        for (const std::string& line : port.lines())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }

    int given = 0;
    int now = 0;  // ms since the start of the run
};

struct ShareCase {
    const char* name;
    // A pointer to the function that makes the profile, so the case list holds no profile of its
    // own and each test builds a fresh one.
    LinkProfile (*profile)();
    // With the receiver answering at the next tick, the polls of ten seconds under a
    // flood: the tables window's short ticks keep all 20; in the front panel a poll and a
    // network line take two 200 ms ticks each, and the polls keep half their pace.
    int pollsInTenSeconds;
};

class NetworkShareByWindow : public NetworkShareTest, public ::testing::WithParamInterface<ShareCase> {};

// A client looping sets once cut the frequency polls from 20 to 1 or 2 in ten seconds.
// Now its lines and the polls take turns: never two network lines without a poll
// between them, and the client is served as often as the polls.
TEST_P(NetworkShareByWindow, AFloodingClientAndThePollsTakeTurns)
{
    engine(GetParam().profile());
    flood();
    run(10'000);
    const auto lines = port.lines();
    const int network = sentStartingWith("VA~NET");
    // Only polls and network lines are sent in this test, so whatever is not a network line is a
    // poll.
    const int polls = static_cast<int>(lines.size()) - network;
    EXPECT_GE(polls, GetParam().pollsInTenSeconds);
    EXPECT_GE(network, polls - 1) << "the client is served too";
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i - 1].rfind("VA~NET", 0) == 0 && lines[i].rfind("VA~NET", 0) == 0)
            << "two network lines in a row at " << i;
    // The engine may ask for a line only when it can send it. One taken early and kept back would
    // make given larger than the count of lines written.
    EXPECT_EQ(given, network) << "a line taken is a line sent";
}

TEST_P(NetworkShareByWindow, AClickGoesAheadOfWaitingNetworkLines)
{
    engine(GetParam().profile());
    flood();
    run(3'000);
    // The click comes while a network line is on the wire.
    for (int i = 0;
         i < 100 && !(link().linkState == LinkState::AwaitingEcho && link().pendingCommand.rfind("VA~NET", 0) == 0);
         ++i)
        run(engine().profile().tickPeriodMs);
    // The loop above moves one tick at a time, at most 100 of them, until a network line is
    // waiting for its echo. These checks fail if that moment never came.
    ASSERT_EQ(link().linkState, LinkState::AwaitingEcho);
    ASSERT_EQ(link().pendingCommand.rfind("VA~NET", 0), 0u);
    const auto before = port.lines().size();
    engine().addCommand("VA~KEYMAIN");
    run(2 * kPollPeriodMs);
    const auto lines = port.lines();
    std::size_t click = before;
    while (click < lines.size() && lines[click] != "VA~KEYMAIN")
        ++click;
    ASSERT_LT(click, lines.size()) << "the click never went out";
    // Polls may still go out before the click, for one may already be in the slot. Only network
    // lines have to stand back.
    for (std::size_t i = before; i < click; ++i)
        EXPECT_NE(lines[i].rfind("VA~NET", 0), 0u) << "a network line went before the click: " << lines[i];
}

TEST_F(NetworkShareTest, NoLineIsTakenWhileThePortIsClosedOrAfterAnEmptyAnswer)
{
    engine(LinkProfile::Tables());
    // One answer for each of the two ticks with an open port: first none, then a command. The list
    // is empty after that, so the engine must not ask a third time.
    std::vector<std::string> lines{"", "VA~VOL0"};
    engine().takeNetworkCommand = [&] {
        ++given;
        std::string line = lines.front();
        lines.erase(lines.begin());
        return line;
    };
    port.opened = false;
    engine().tick();
    EXPECT_EQ(given, 0) << "nothing to send it to";
    EXPECT_EQ(noPorts, 0) << "a network line raises no box";
    port.opened = true;
    engine().tick();  // none waits yet
    // Asks again although no poll went out in between. If the empty answer had used up the
    // client's turn, VA~VOL0 would not be sent here.
    engine().tick();
    EXPECT_EQ(port.lines(), std::vector<std::string>{"VA~VOL0"}) << "an empty answer keeps the turn";
}

// Pages tapping without pause (each tap a setting and its read-back) once took every
// free wire, so that no poll went out at all. Now they have the lines a poll period
// carries but one between two poll steps, and the polls keep their steps.
TEST_P(NetworkShareByWindow, PagesTappingWithoutPauseLeaveThePollsTheirSteps)
{
    engine(GetParam().profile());
    int taps = 0;
    // Adds its commands to the ordinary queue itself and returns true to say that it did; false
    // would mean that no page has anything waiting.
    engine().takePageOperation = [&] {
        engine().addCommand("VA~VOL0" + std::to_string(taps % 10));
        engine().addCommand("VA~VOL0");
        ++taps;
        return true;
    };
    run(10'000);
    // The prefix fits both the settings, such as VA~VOL07, and the read-back. In the tables window
    // it also takes in the one VA~VOL0 of the full read, so polls comes out one too low there.
    const int tapLines = sentStartingWith("VA~VOL0");
    const int polls = static_cast<int>(port.lines().size()) - tapLines;
    EXPECT_GE(polls, GetParam().pollsInTenSeconds / 2) << "the polls keep going";
    // Ten seconds hold 20 poll steps. Two taps of two lines for each step make 40 taps, and 2 more
    // are allowed for the ends of the run.
    EXPECT_LE(taps, 2 * 20 + 2) << "at most four lines between two poll steps";
    EXPECT_GE(taps, 5) << "the pages are served too";
}

// On a quiet link a tap goes out at the next tick, not at the next poll step.
TEST_F(NetworkShareTest, ALoneTapOnAQuietLinkGoesOutAtOnce)
{
    engine(LinkProfile::Tables());
    bool tapped = false;
    engine().takePageOperation = [&] {
        if (tapped)
            return false;
        tapped = true;
        engine().addCommand("VA~KEY5");
        return true;
    };
    // No poll tick runs in this test. The first tick takes the tap and moves its command through
    // the queue into the slot, and the second sends it, which is the shortest way for a queued
    // command.
    engine().tick();
    engine().tick();
    EXPECT_EQ(port.lines(), std::vector<std::string>{"VA~KEY5"});
}

// Runs each NetworkShareByWindow test once per window. The 20 is ten seconds at one poll every 500
// ms, and the 10 is half of that.
INSTANTIATE_TEST_SUITE_P(Windows, NetworkShareByWindow,
                         ::testing::Values(ShareCase{"FrontPanel", &LinkProfile::FrontPanel, 10},
                                           ShareCase{"Tables", &LinkProfile::Tables, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
