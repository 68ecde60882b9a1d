#include "PanelLink.h"

#include "AppSettings.h"
#include "TextValue.h"

double ComPortValue() { return NumberValue(AppSettings.ComPort); }

LinkEngine::LinkEngine(WindowKind kind, PortIO& port, Clock& clock) : kind_(kind), port_(port), clock_(clock)
{
    reset();
}

void LinkEngine::reset()
{
    link_.tickBusy = false;
    link_.nextCommand.clear();
    link_.linkState = 0;
    link_.sentAt = clock_.now();
    link_.pollStep = pollStartStep(kind_);
    link_.queueRead = 0;
    link_.queueWrite = 0;
}

int LinkEngine::queuedCount() const
{
    return (link_.queueWrite - link_.queueRead + PanelLink::QueueSize) % PanelLink::QueueSize;
}

void LinkEngine::addCommand(const std::string& command)
{
    // A full ring keeps what waits and drops the newcomer; letting the write position
    // catch up with the read position would make 99 waiting commands vanish.
    if (queuedCount() == PanelLink::QueueSize - 1)
        return;
    link_.commandQueue[link_.queueWrite] = command;
    link_.queueWrite = (link_.queueWrite + 1) % PanelLink::QueueSize;
}

void LinkEngine::vqCommand(const std::string& command)
{
    if (port_.isOpen())
        port_.write(command + '\r');
    else if (onNoPort)
        onNoPort();
}

void LinkEngine::handleLine(const std::string& line)
{
    if (link_.linkState == 1 && line == link_.pendingCommand) {
        link_.linkState = 2;
        if (onEcho)
            onEcho();
    } else if (link_.linkState == 2) {
        link_.linkState = 0;
        if (onReply)
            onReply(link_.pendingCommand, line);
    }
}

void LinkEngine::takeLines()
{
    // Walk the buffer with an offset and drop the consumed front once, so a large
    // read costs time linear in its size.
    std::string& buf = link_.rxBuffer;
    std::size_t pos = 0;
    std::string line;
    for (;;) {
        const auto cr = buf.find('\r', pos);
        if (cr == std::string::npos)
            break;
        std::size_t begin = pos;
        if (begin < cr && buf[begin] == '\n')
            ++begin;
        line.assign(buf, begin, cr - begin);
        // The CR and the one character after it (the LF of a CR LF pair) go.
        pos = cr + 2 <= buf.size() ? cr + 2 : buf.size();
        handleLine(line);
    }
    buf.erase(0, pos);
}

void LinkEngine::tick()
{
    if (ComPortValue() < 1 || link_.tickBusy)
        return;
    link_.tickBusy = true;

    if (port_.bytesWaiting() > 0) {
        link_.rxBuffer += port_.readAll();
        takeLines();
    } else if (link_.linkState == 1 || link_.linkState == 2) {
        if (clock_.now() - link_.sentAt > replyTimeout)
            link_.linkState = 0;
    } else if (!link_.nextCommand.empty()) {
        const std::string command = link_.nextCommand;
        vqCommand(command);
        link_.pendingCommand = command;
        link_.nextCommand.clear();
        link_.sentAt = clock_.now();
        link_.linkState = 1;
    }

    if (link_.nextCommand.empty() && link_.queueRead != link_.queueWrite) {
        link_.nextCommand = link_.commandQueue[link_.queueRead];
        link_.queueRead = (link_.queueRead + 1) % PanelLink::QueueSize;
    }
    link_.tickBusy = false;
}

namespace {
const char* const kTablesPoll[] = {
    "VA~FR0",  "VA~FR1",  // -2, -1
    "VA~SQL0", "VA~SQL1", "VA~VOL0", "VA~VOL1", "VA~MOD0", "VA~MOD1", "VA~TSQ0",
    "VA~TSQ1", "VA~DCS0", "VA~DCS1", "VA~TRN0", "VA~TRN1", "VA~ST0",  "VA~ST1",  // 12, 13
    "VA~FR0",  "VA~FR1",  // 14, 15: only while polling frequencies
};
}  // namespace

void LinkEngine::pollTick()
{
    const bool pollFrequencies = NumberValue(AppSettings.FrqPoling) == 1;
    auto& step = link_.pollStep;
    if (kind_ == WindowKind::FrontPanel) {
        if (!link_.nextCommand.empty() || !pollFrequencies)
            return;
        if (step == 0)
            link_.nextCommand = "VA~FR0";
        else if (step == 1)
            link_.nextCommand = "VA~FR1";
        step = step + 1 >= 2 ? 0 : step + 1;
        return;
    }

    if (!link_.nextCommand.empty())
        return;
    if (step >= -2 && step <= 15 && (step < 14 || pollFrequencies))
        link_.nextCommand = kTablesPoll[step + 2];
    if (step == 13 && onFullReadDone)
        onFullReadDone();
    step = step + 1 >= 16 ? 14 : step + 1;
}
