// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineLogFeed.h"

#include "LinkDriver.h"
#include "ReceiverReply.h"

#include <cstddef>
#include <string>

namespace {

// Turns the signals of a link driver into entries of a line log, one connection per signal. The
// driver is sender and context of each connection, so the handlers end with it, and the log
// pointer each one holds keeps the log alive until then.
constexpr std::size_t kTooLongShown = 64;

}  // namespace

void FeedLineLog(std::shared_ptr<LineLog> log, LinkDriver& driver)
{
    // The echo names no command; the one sent last is the one it belongs to.
    auto lastSent = std::make_shared<std::string>();
    // Shares its string with the echo handler: the text stored here is what a later echo is logged
    // with. An echo before the first command would be logged with empty text.
    QObject::connect(&driver, &LinkDriver::commandSent, &driver, [log, lastSent](const std::string& command) {
        *lastSent = command;
        log->record(LineKind::Sent, command);
    });
    QObject::connect(&driver, &LinkDriver::echoSeen, &driver,
                     [log, lastSent] { log->record(LineKind::Echo, *lastSent); });
    QObject::connect(&driver, &LinkDriver::replyReceived, &driver,
                     [log](const std::string& command, const std::string& reply) {
                         // The reply alone decides between a refusal and an answer; both keep the
                         // command in front, so the entry reads without the Sent one before it.
                         log->record(rx::Refused(reply) ? LineKind::NG : LineKind::Reply, command + " -> " + reply);
                     });
    QObject::connect(&driver, &LinkDriver::commandGivenUp, &driver,
                     [log](const std::string& command) { log->record(LineKind::TimedOut, command); });
    QObject::connect(&driver, &LinkDriver::portOpened, &driver, [log, &driver](int n) {
        const std::string device = driver.port().openedDevice();
        // Port 3 on a device named ttyS0 gives "COM3 (ttyS0)", and plain "COM3" when the port
        // names no device.
        log->record(LineKind::PortOpened, "COM" + std::to_string(n) + (device.empty() ? "" : " (" + device + ")"));
    });
    QObject::connect(&driver, &LinkDriver::portClosed, &driver, [log] { log->record(LineKind::PortClosed, {}); });
    QObject::connect(&driver, &LinkDriver::portVanished, &driver, [log] { log->record(LineKind::PortVanished, {}); });
    QObject::connect(&driver, &LinkDriver::portNotice, &driver, [log](const QString& line) {
        if (!line.isEmpty())
            log->record(LineKind::PortNotice, line.toStdString());
    });
    // The start of a runaway line is enough to tell what is on the line.
    QObject::connect(&driver, &LinkDriver::lineTooLong, &driver, [log](const std::string& start) {
        log->record(LineKind::LineTooLong, start.substr(0, kTooLongShown));
    });
    // The signal carries only the flag, so the number is asked of the port.
    QObject::connect(&driver, &LinkDriver::receiverSilenceChanged, &driver, [log, &driver](bool silent) {
        if (silent)
            log->record(LineKind::NoAnswer, "COM" + std::to_string(driver.port().address().number));
        else
            log->record(LineKind::AnswersAgain, {});
    });
    QObject::connect(&driver, &LinkDriver::waitingForPort, &driver, [log](int n) {
        // Zero ends a wait rather than naming a port.
        if (n > 0)
            log->record(LineKind::Waiting, "COM" + std::to_string(n));
        else
            log->record(LineKind::WaitOver, {});
    });
}
