// SPDX-License-Identifier: GPL-3.0-or-later
// Reading CHIRP files of a real radio's size and of the largest size an import takes.
#include "ChirpCsv.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Rows as CHIRP writes them, until the file holds bytes bytes.
std::string ChirpFileOf(std::size_t bytes)
{
    std::string file = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                       "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
    // The loop stops after the row that crosses the wanted size, so the file ends less than one
    // row past it. A row is shorter than 200 characters, so the string never has to grow.
    file.reserve(bytes + 200);
    // The quoted name holds a comma, so the reader has to honour the quotes to keep the columns
    // apart.
    for (int i = 0; file.size() < bytes; ++i)
        file += std::to_string(i) + ",\"Memory, " + std::to_string(i) + "\",14" + std::to_string(i % 10)
            + ".525000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,Repeater " + std::to_string(i)
            + ",,,,\r\n";
    return file;
}

void ReadFile(benchmark::State& state)
{
    const std::string file = ChirpFileOf(static_cast<std::size_t>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const ChirpFile read = ReadChirpCsv(file);
        rows = read.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    // Counts the file's real size, which is a little over the argument.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(ReadFile)->Arg(1 << 20)->Arg(60 << 20)->Unit(benchmark::kMillisecond);

void DefaultPicks(benchmark::State& state)
{
    // Read once, outside the timed loop, so that only the picking is measured.
    const ChirpFile read = ReadChirpCsv(ChirpFileOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(DefaultChirpPicks(read));
}
BENCHMARK(DefaultPicks)->Arg(60 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
