// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the queue, the poll cycles and the link tick.
//
// Input: one header byte, then steps. Each step is a control byte followed by the bytes
// "received" in that step:
//   header   bit 0: tables window (else front panel); bits 1-2: FrqPoling "1", "0", "2",
//            "1.0"; bit 3: port closed; bits 4-5 both set: ComPort "0" (no port)
//   control  bits 0-4: number of received bytes that follow (0..31); bit 5: addCommand;
//            bit 6: poll tick; bit 7: the clock moves 20 s; 0xFF also resets the link
// Every step pushes its bytes into a FakeSerialPort and runs one link tick. The engine is
// checked after every step against a direct, unoptimised transcription of the
// link's algorithms (the reference below): the same lines written, the same
// replies in the same order, the same record.
#include "FakePort.h"
#include "PanelLink.h"
#include "SettingsValue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using Replies = std::vector<std::pair<std::string, std::string>>;

bool FrqOn(const std::string& v) { return v == "1" || v == "1.0"; }

// The link, step by step, unoptimised, with the mended queue (a full ring drops the newcomer).
struct Reference {
    bool tables = true;
    bool portOpen = true;
    bool comOk = true;
    std::string frq;

    std::string incoming, rx, next, pending, written;
    int state = 0, pollStep = 0, echoes = 0, noPorts = 0, fullReads = 0;
    double sentAt = 0;
    bool dropping = false;  // a line grew past the bound: dropped up to its end
    bool held = false;      // an idle link found bytes arriving, since heldSince
    double heldSince = 0;
    std::deque<std::string> queue;
    Replies replies;

    void reset(double now)
    {
        next.clear();
        state = 0;
        sentAt = now;
        pollStep = tables ? -2 : 0;
        queue.clear();
        held = false;
    }
    void add(const std::string& c)
    {
        if (queue.size() < 99)
            queue.push_back(c);
    }
    void onReply(const std::string& cmd, const std::string& line)
    {
        replies.emplace_back(cmd, line);
        if (!line.empty() && line[0] == 'Q')
            add("VA~TSQ0");
    }
    void send(double now)
    {
        if (next.empty())
            return;
        if (portOpen)
            written += next + "\r";
        else
            ++noPorts;
        pending = next;
        next.clear();
        sentAt = now;
        state = 1;
    }
    void tick(double now)
    {
        if (!comOk)
            return;
        const bool received = !incoming.empty();
        if (received) {
            rx += incoming;
            incoming.clear();
            for (auto p = rx.find('\r'); p != std::string::npos; p = rx.find('\r')) {
                std::string line = rx.substr(0, p);
                if (!line.empty() && line[0] == '\n')
                    line.erase(0, 1);
                rx.erase(0, p + 2 <= rx.size() ? p + 2 : rx.size());
                if (dropping) {
                    dropping = false;
                    continue;
                }
                if (line.size() > PanelLink::MaxLineBytes)
                    continue;
                if (state == 1 && line == pending) {
                    state = 2;
                    ++echoes;
                } else if (state == 2) {
                    state = 0;
                    onReply(pending, line);
                }
            }
            const std::size_t unended = !rx.empty() && rx[0] == '\n' ? rx.size() - 1 : rx.size();
            if (dropping) {
                rx.clear();
            } else if (unended > PanelLink::MaxLineBytes) {
                dropping = true;
                rx.clear();
            }
        }
        if (state == 1 || state == 2) {
            held = false;
            // Counted from the send, whatever arrives.
            if (now - sentAt > 60)
                state = 0;
        } else if (!received) {
            held = false;
            send(now);
        } else if (!held) {
            held = true;
            heldSince = now;
        } else if (now - heldSince > 1.0) {
            send(now);
            if (state != 0)
                held = false;
        }
        if (next.empty() && !queue.empty()) {
            next = queue.front();
            queue.pop_front();
        }
    }
    void poll()
    {
        static const char* const table[] = {"VA~FR0",  "VA~FR1",  "VA~SQL0", "VA~SQL1", "VA~VOL0", "VA~VOL1",
                                            "VA~MOD0", "VA~MOD1", "VA~TSQ0", "VA~TSQ1", "VA~DCS0", "VA~DCS1",
                                            "VA~TRN0", "VA~TRN1", "VA~ST0",  "VA~ST1",  "VA~FR0",  "VA~FR1"};
        if (!tables) {
            if (next.empty() && FrqOn(frq)) {
                if (pollStep == 0)
                    next = "VA~FR0";
                else if (pollStep == 1)
                    next = "VA~FR1";
                pollStep = pollStep + 1 >= 2 ? 0 : pollStep + 1;
            }
            return;
        }
        if (!next.empty())
            return;
        if (pollStep < 14 || FrqOn(frq))
            next = table[pollStep + 2];
        if (pollStep == 13)
            ++fullReads;
        pollStep = pollStep + 1 >= 16 ? 14 : pollStep + 1;
    }
};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "tick_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t h = data[0];
    static const char* const frqValues[] = {"1", "0", "2", "1.0"};

    const std::string comPort = (h & 0x30) == 0x30 ? "0" : "1";

    Reference ref;
    ref.tables = (h & 1) != 0;
    ref.portOpen = !(h & 8);
    ref.comOk = (h & 0x30) != 0x30;
    ref.frq = frqValues[(h >> 1) & 3];

    FakeSerialPort port;
    port.opened = ref.portOpen;
    FakeClock clock;
    LinkEngine engine(ref.tables ? LinkProfile::Tables() : LinkProfile::FrontPanel(), port, clock);
    engine.isPortChosen = [&comPort] { return SettingsValue<PortChoice>::FromText(comPort)->chosen; };
    engine.isFrequencyPolling = [&ref] { return SettingsValue<PollingSwitch>::FromText(ref.frq) == PollingSwitch::On; };
    ref.reset(clock.now());

    Replies replies;
    int echoes = 0, noPorts = 0, fullReads = 0;
    engine.onReply = [&](const std::string& cmd, const std::string& line) {
        replies.emplace_back(cmd, line);
        if (!line.empty() && line[0] == 'Q')
            engine.addCommand("VA~TSQ0");  // as a reply handler whose change queues a command
    };
    engine.onEcho = [&] { ++echoes; };
    engine.onNoPort = [&] {
        ++noPorts;
        engine.tick();  // a timer tick while the message box is shown: must return at once
    };
    engine.onFullReadDone = [&] { ++fullReads; };

    std::size_t i = 1;
    while (i < size) {
        const uint8_t c = data[i++];
        std::size_t n = c & 0x1F;
        if (n > size - i)
            n = size - i;
        const std::string bytes(reinterpret_cast<const char*>(data + i), n);
        i += n;

        if (c == 0xFF) {
            engine.reset();
            ref.reset(clock.now());
        }
        if (c & 0x20) {
            const std::string cmd = n ? "VA~" + bytes.substr(0, 6) : "VA~KEY5";
            engine.addCommand(cmd);
            ref.add(cmd);
        }
        if (c & 0x40) {
            engine.pollTick();
            ref.poll();
        }
        if (c & 0x80)
            clock.advance(20.0);
        port.push(bytes);
        ref.incoming += bytes;
        engine.tick();
        ref.tick(clock.now());

        const PanelLink& l = engine.link();
        Check(!l.tickBusy, "tickBusy left set");
        Check(static_cast<int>(l.linkState) == ref.state, "linkState differs");
        Check(l.rxBuffer == ref.rx, "rxBuffer differs");
        Check(l.nextCommand == ref.next, "nextCommand differs");
        Check(l.pendingCommand == ref.pending, "pendingCommand differs");
        Check(l.pollStep == ref.pollStep, "pollStep differs");
        Check(engine.queuedCount() == static_cast<int>(ref.queue.size()), "queue length differs");
        Check(port.written == ref.written, "written bytes differ");
        Check(port.incoming == ref.incoming, "bytes left at the port differ");
        Check(replies == ref.replies, "replies differ");
        Check(echoes == ref.echoes, "echo count differs");
        Check(noPorts == ref.noPorts, "no-port count differs");
        Check(fullReads == ref.fullReads, "full-read count differs");
    }
    return 0;
}
