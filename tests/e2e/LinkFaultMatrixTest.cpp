// SPDX-License-Identifier: GPL-3.0-or-later
// Link faults against the whole tables window: for each fault the window keeps ticking,
// the link goes on where it can, and once the fault is gone the next frequency the
// receiver reports shows up on screen.
#include "TablesWindowRig.h"
#include "wire/Commands.h"

#include <QScrollBar>

#include <functional>

namespace e2e {
namespace {

struct LinkFault {
    const char* name;
    // Seconds without a reply before a command is given up while the fault lasts (the
    // real minute would make every silent case a minute long).
    double replyTimeout;
    std::function<void(FaultyReceiver&)> inject;
    // Waits for what the fault should lead to and checks it; runs in the test body.
    std::function<void(TablesWindowRig&)> during;
    std::function<void(FaultyReceiver&, TablesWindow&)> clear;
};

// The link gives commands up and sends the next ones: the poll cycle moves on.
void MovesOnByTimeouts(TablesWindowRig& t)
{
    const int seen = t.receiver->commandsSeen();
    const size_t handled = t.replies.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.receiver->commandsSeen() >= seen + 4; }, kDeadlineMs))
        << "commands sent while the receiver does not answer: " << t.receiver->commandsSeen() - seen;
    EXPECT_EQ(t.replies.size(), handled) << "a reply was handled without its echo and reply";
}

void ClearModelFaults(FaultyReceiver& r, TablesWindow&)
{
    r.model().faults = SimFaults{};
    r.delayMs = 0;
    r.noiseBytes = 0;
}

class LinkFaultMatrix : public TablesWindowRig, public ::testing::WithParamInterface<LinkFault> {};

const LinkFault kLinkFaults[] = {
    {"SilentReceiver", 0.3,
     [](FaultyReceiver& r) {
         r.model().faults.noEcho = true;
         r.model().faults.noReply = true;
     },
     MovesOnByTimeouts, ClearModelFaults},
    {"MissingEcho", 0.3, [](FaultyReceiver& r) { r.model().faults.noEcho = true; },
     // Reply lines without their echo are not taken for replies.
     MovesOnByTimeouts, ClearModelFaults},
    {"MissingReply", 0.3, [](FaultyReceiver& r) { r.model().faults.noReply = true; }, MovesOnByTimeouts,
     ClearModelFaults},
    {"SlowReplyLongerThanATick", 60.0, [](FaultyReceiver& r) { r.delayMs = 160; },
     [](TablesWindowRig& t) {
         // Slow is not lost: every command gets its reply, and none is sent before the
         // previous one has been answered.
         const size_t handled = t.replies.size();
         const int seen = t.receiver->commandsSeen();
         EXPECT_TRUE(QTest::qWaitFor([&] { return t.replies.size() >= handled + 6; }, kDeadlineMs));
         EXPECT_EQ(t.receiver->overlaps(), 0);
         EXPECT_LE(t.receiver->commandsSeen() - seen, static_cast<int>(t.replies.size() - handled) + 1);
     },
     ClearModelFaults},
    {"CrOnlyLineEnds", 60.0, [](FaultyReceiver& r) { r.model().faults.crOnly = true; },
     [](TablesWindowRig& t) {
         // The reader takes a CR and the character after it as the line end, so a reply
         // that follows its echo at once loses its first character; the link itself
         // keeps its pace without a single timeout.
         const size_t handled = t.replies.size();
         ASSERT_TRUE(QTest::qWaitFor([&] { return t.replies.size() >= handled + 6; }, kDeadlineMs));
         const std::string full = ReceiverModel::formatFrequency(t.receiver->model().side(0).frequencyHz);
         EXPECT_TRUE(QTest::qWaitFor([&] { return t.replyTo(cmd::FrequencyQuery(0)) == full.substr(1); }, kDeadlineMs))
             << t.replyTo(cmd::FrequencyQuery(0));
     },
     ClearModelFaults},
    {"NgReplies", 60.0, [](FaultyReceiver& r) { r.model().faults.ngSettings = true; },
     [](TablesWindowRig& t) {
         // A refused setting is answered, the receiver keeps its volume, and the link
         // goes on with the next command.
         const int volume = t.receiver->model().side(0).volume;
         t.form->findChild<QScrollBar*>(QStringLiteral("mainVolumeBar"))->setValue(volume + 7);
         const std::string set = cmd::SetVolume(0, volume + 7);
         ASSERT_TRUE(QTest::qWaitFor([&] { return t.replyTo(set) == "NG"; }, kDeadlineMs)) << t.replyTo(set);
         EXPECT_EQ(t.receiver->model().side(0).volume, volume);
         const size_t handled = t.replies.size();
         EXPECT_TRUE(QTest::qWaitFor([&] { return t.replies.size() >= handled + 2; }, kDeadlineMs));
     },
     ClearModelFaults},
    {"LineNoise", 0.3, [](FaultyReceiver& r) { r.noiseBytes = 24; },
     [](TablesWindowRig& t) {
         // Noise spoils some lines; the rest still get through and nothing stalls.
         const size_t handled = t.replies.size();
         const int seen = t.receiver->commandsSeen();
         EXPECT_TRUE(
             QTest::qWaitFor([&] { return t.receiver->commandsSeen() >= seen + 12 && t.replies.size() >= handled + 3; },
                             2 * kDeadlineMs))
             << "sent " << t.receiver->commandsSeen() - seen << ", replies " << t.replies.size() - handled;
     },
     ClearModelFaults},
    {"HangUpMidTransaction", 0.3, [](FaultyReceiver& r) { r.hangUpAtCommand = r.commandsSeen() + 1; },
     [](TablesWindowRig& t) {
         // The cable is pulled while a command waits for its answer: the port closes, the
         // window shows no stale frequency, the polls ask for no port while the window
         // waits for the device, and the user's presses bring the no-port message once.
         ASSERT_TRUE(
             QTest::qWaitFor([&] { return t.receiver->hungUp() && !t.form->driver().port().isOpen(); }, kDeadlineMs));
         EXPECT_EQ(t.shown(0), QStringLiteral("."));
         // Two polls come while the window waits for the device, and ask for no port.
         LinkDriver& driver = t.form->driver();
         int polls = 0;
         const QMetaObject::Connection counting =
             QObject::connect(&driver.pollTimer(), &QTimer::timeout, [&polls] { ++polls; });
         EXPECT_TRUE(QTest::qWaitFor([&] { return polls >= 2; }, kDeadlineMs));
         QObject::disconnect(counting);
         EXPECT_TRUE(t.notes.empty());
         for (int i = 0; i < 3; ++i)
             driver.addCommand("VA~MUTE0");
         EXPECT_TRUE(QTest::qWaitFor([&] { return !t.notes.empty(); }, kDeadlineMs));
         // Each press is given up unanswered in turn, until the last has reached the
         // missing port too.
         const PanelLink& link = driver.engine().link();
         EXPECT_TRUE(QTest::qWaitFor(
             [&] {
                 return driver.engine().queuedCount() == 0 && link.nextCommand.empty()
                     && link.linkState == LinkState::AwaitingEcho;
             },
             kDeadlineMs));
         EXPECT_EQ(t.notes, std::vector<QString>{QString::fromUtf8(kNoPortMessage)});
         t.notes.clear();
     },
     [](FaultyReceiver& r, TablesWindow& form) {
         // The cable goes back in and the user picks the port again.
         r.hangUpAtCommand = 0;
         ASSERT_TRUE(r.plugInAgain()) << r.error();
         form.driver().pickPort(kPort);
     }},
};

TEST_P(LinkFaultMatrix, WindowStaysResponsiveAndLinkRecovers)
{
    const LinkFault& fault = GetParam();
    openWindow();
    ASSERT_TRUE(form->driver().port().isOpen());
    ASSERT_TRUE(waitForSteadyLink()) << "MAIN shows " << shown(0).toStdString();

    form->driver().engine().replyTimeout = fault.replyTimeout;
    fault.inject(*receiver);
    watch->restart();
    fault.during(*this);
    // A fault phase of at least twenty ticks (a second) says something about the timers.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch->ticks() >= 20; }, kDeadlineMs));
    const double expectedTicks = watch->elapsedMs() / 50.0;
    EXPECT_GE(watch->ticks(), expectedTicks / 3) << "link ticks over " << watch->elapsedMs() << " ms";
    EXPECT_LT(watch->longestGapMs(), 1500) << "the event loop was held up";

    fault.clear(*receiver, *form);
    receiver->model().side(0).frequencyHz = 438'125'000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(0) == asShown(438'125'000); }, kDeadlineMs))
        << "MAIN shows " << shown(0).toStdString();
    EXPECT_TRUE(notes.empty()) << notes.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkFaultMatrix, ::testing::ValuesIn(kLinkFaults),
                         [](const ::testing::TestParamInfo<LinkFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
