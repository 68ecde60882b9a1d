// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the network protocol's request parser, answer forms and session.
//
// Input: one header byte, then request lines split at '\n'.
//   header   bits 0-1: the receiver answers at once, holds its answers, refuses or times
//            out; bits 2-4: with held answers, how many requests pass between releases
// Checked: nothing crashes, every answer is whole (not empty, ends with its line end),
// the session answers each request exactly once (what went out and what still waits add
// up to what came in).
#include "FakeRigBackend.h"
#include "RigAnswer.h"
#include "RigRequest.h"
#include "RigSession.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "rigctl_fuzz: %s\n", what);
        std::abort();
    }
}

void checkAnswer(const std::string& a)
{
    check(!a.empty(), "empty answer");
    check(a.back() == '\n', "answer without its line end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t header = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    FakeRigBackend backend;
    backend.reply = static_cast<FakeRigBackend::Reply>(header & 3);
    const int releaseEvery = 1 + ((header >> 2) & 7);

    std::size_t answers = 0;
    bool quit = false;
    RigSession session(
        backend,
        [&](const std::string& a) {
            checkAnswer(a);
            ++answers;
        },
        [&] { quit = true; });

    std::size_t requests = 0;
    std::size_t start = 0;
    int sinceRelease = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;

        // The answer forms on their own, for whatever the parser made of the line.
        const RigRequest r = ParseRigRequest(line);
        checkAnswer(FormatCode(r, rprt::InvalidArgument));
        if (r.kind != RigRequest::Kind::Empty && r.extended())
            checkAnswer(FormatValues(r, {{"Label", "1"}, {"", "2"}}));

        if (!quit && r.kind != RigRequest::Kind::Empty)
            ++requests;
        session.handleLine(line);
        if (++sinceRelease >= releaseEvery) {
            backend.releaseOne();
            sinceRelease = 0;
        }
        check(quit || answers + session.waiting() == requests, "a request answered twice or lost");
    }
    backend.releaseAll();
    check(quit || answers == requests, "a request left unanswered");
    return 0;
}
