// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the web panel's answers to any request, and the page's operations.
//
// Input: one header byte, then fields split at '\0': method, target, host, origin, cookie,
// content type, body, and last a WebSocket message.
//   header   bit 0: a password ("x") is set; bit 1: the message is put to the receiver
// Checked: nothing crashes; every answer has a status, a type and the content policy;
// with a password, nothing but the login is answered 200 without a login; a WebSocket is
// let in only from the site's own origin; a message that is no operation queues nothing,
// and one that is queues at most the three lines of a tuning.
#include "FakePort.h"
#include "PanelLink.h"
#include "PasswordHash.h"
#include "QueuedLines.h"
#include "Receiver.h"
#include "WebPanelMessages.h"
#include "WebPanelSite.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "web_page_ops_fuzz: %s\n", what);
        std::abort();
    }
}

bool HasPolicy(const WebResponse& r)
{
    for (const auto& [name, value] : r.headers)
        if (name == "Content-Security-Policy" && value == kWebContentPolicy)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t header = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 7) {
        const std::size_t end = input.find('\0', start);
        fields.emplace_back(input.substr(start, end == std::string_view::npos ? input.size() - start : end - start));
        if (end == std::string_view::npos) {
            start = input.size();
            break;
        }
        start = end + 1;
    }
    fields.resize(7);
    const std::string message(input.substr(std::min(start, input.size())));

    // No page files: every page is missing, which the routes must still answer.
    WebPanelSite site(QStringLiteral(":/no-page"));
    const bool password = header & 1;
    if (password)
        site.setPasswordHash(HashPassword(QStringLiteral("x"), 1));
    WebRequest request{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], "10.0.0.1"};
    const WebResponse r = site.respond(request);
    check(r.status >= 200 && r.status <= 599, "a status out of range");
    check(!r.contentType.empty(), "an answer without its type");
    check(HasPolicy(r), "an answer without the content policy");
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (password && r.status == 200)
        check(path == "/" || path == "/login" || path == "/login.css", "a page answered without a login");
    if (site.acceptSocket(request)) {
        check(!request.host.empty() && request.origin == "http://" + request.host, "a socket from another origin");
        check(!password, "a socket without a login");
    }

    FakeSerialPort port;
    FakeClock clock;
    LinkEngine engine{LinkProfile::Tables(), port, clock};
    Receiver receiver{engine};
    std::array<SidePresets, 2> presets;
    presets[0][0] = {"Tower", "118.100"};
    std::array<SetValues, 2> set{};
    const auto op = ParsePageOp(message);
    if (op && (header & 2)) {
        const auto refusal = ApplyPageOp(*op, receiver, presets, set);
        const std::size_t lines = QueuedLines(engine.link()).size();
        check(refusal ? lines == 0 : lines >= 1 && lines <= 3, "an operation queued an odd number of lines");
    }
    check(op || QueuedLines(engine.link()).empty(), "a message that is no operation queued a line");
    StateMessage({receiver.state(), set, presets, message});
    return 0;
}
