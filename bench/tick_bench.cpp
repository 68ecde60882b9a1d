// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the link tick: an idle tick, and one tick reading a large
// chunk of echo and reply lines. The chunk ticks run at 16, 64 and 256 KiB and fit a
// complexity curve: line taking must stay linear in the bytes read.
#include "PanelLink.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A port that hands out the same prepared chunk once per arming, as a real read would
// hand out a fresh copy of what arrived.
class BenchPort : public PortIO {
public:
    const std::string* chunk = nullptr;
    bool armed = false;
    std::string written;

    bool isOpen() const override { return true; }
    int bytesWaiting() override { return armed && chunk ? static_cast<int>(chunk->size()) : 0; }
    std::string readAll() override
    {
        armed = false;
        return chunk ? *chunk : std::string();
    }
    void write(const std::string& bytes) override { written = bytes; }
};

class BenchClock : public Clock {
public:
    double now() override { return 1000.0; }
};

// Echo "VA~FR0" CR LF (8 bytes) and a reply of 54 characters CR LF (56 bytes): 64 bytes a pair.
std::string PairChunk(std::size_t bytes)
{
    const std::string pair = "VA~FR0\r\n" + std::string("145.500000 ") + std::string(43, 'r') + "\r\n";
    std::string out;
    out.reserve(bytes);
    while (out.size() + pair.size() <= bytes)
        out += pair;
    return out;
}

void BM_IdleTick(benchmark::State& state)
{
    BenchPort port;
    BenchClock clock;
    LinkEngine engine(LinkProfile::Tables(), port, clock);
    engine.isPortChosen = [] { return true; };
    for (auto _ : state) {
        engine.tick();
        benchmark::DoNotOptimize(engine.link().linkState);
    }
    if (engine.link().linkState != LinkState::Idle || !port.written.empty())
        state.SkipWithError("the idle tick did something");
}
BENCHMARK(BM_IdleTick);

// One tick that reads a whole chunk of echo/reply pairs; the reply handler reopens the
// wait for the echo so that every pair is a full transaction.
void BM_TickReadsPairs(benchmark::State& state)
{
    const std::string chunk = PairChunk(static_cast<std::size_t>(state.range(0)));
    const std::size_t pairs = chunk.size() / 64;
    BenchPort port;
    port.chunk = &chunk;
    BenchClock clock;
    LinkEngine engine(LinkProfile::Tables(), port, clock);
    engine.isPortChosen = [] { return true; };
    std::size_t replies = 0;
    engine.onReply = [&](const std::string&, const std::string& reply) {
        replies += !reply.empty();
        engine.link().linkState = LinkState::AwaitingEcho;
    };
    engine.link().pendingCommand = "VA~FR0";
    for (auto _ : state) {
        engine.link().linkState = LinkState::AwaitingEcho;
        port.armed = true;
        engine.tick();
    }
    if (replies != pairs * static_cast<std::size_t>(state.iterations()) || !engine.link().rxBuffer.empty())
        state.SkipWithError("not every pair was taken");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TickReadsPairs)->RangeMultiplier(4)->Range(16 << 10, 256 << 10)->Complexity(benchmark::oN);

// The most lines a byte count can hold: nothing but CR LF. Each is a line while idle.
void BM_TickReadsEmptyLines(benchmark::State& state)
{
    std::string chunk;
    for (int64_t i = 0; i < state.range(0) / 2; ++i)
        chunk += "\r\n";
    BenchPort port;
    port.chunk = &chunk;
    BenchClock clock;
    LinkEngine engine(LinkProfile::Tables(), port, clock);
    engine.isPortChosen = [] { return true; };
    for (auto _ : state) {
        port.armed = true;
        engine.tick();
    }
    if (!engine.link().rxBuffer.empty())
        state.SkipWithError("lines were left");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TickReadsEmptyLines)->RangeMultiplier(4)->Range(16 << 10, 256 << 10)->Complexity(benchmark::oN);

// One whole transaction: the tick that sends a queued command, the tick that refills,
// and the tick that reads its echo and reply.
void BM_Transaction(benchmark::State& state)
{
    const std::string answer = "VA~FR0\r\n145.500000\r\n";
    BenchPort port;
    port.chunk = &answer;
    BenchClock clock;
    LinkEngine engine(LinkProfile::Tables(), port, clock);
    engine.isPortChosen = [] { return true; };
    std::size_t replies = 0;
    engine.onReply = [&](const std::string&, const std::string&) { ++replies; };
    for (auto _ : state) {
        engine.addCommand("VA~FR0");
        engine.tick();  // refill
        engine.tick();  // send
        port.armed = true;
        engine.tick();  // echo and reply
    }
    if (replies != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("transactions were lost");
}
BENCHMARK(BM_Transaction);

}  // namespace

BENCHMARK_MAIN();
