// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list's file at the size of a large collection of channels: read, and
// written back unchanged.
#include "FrequencyList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// rows rows in the list's own columns, as CHIRP and the list write them.
std::string FrequencyListFileOf(int rows)
{
    std::string file = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                       "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,Tags,Side\r\n";
    // A row with a five-digit index takes at most 108 bytes and the header 145, so at 100000 rows
    // the string grows without reallocating.
    file.reserve(static_cast<std::size_t>(rows) * 110 + 200);
    // Name and Tags hold a comma inside quotes, so a reader has to honour quoting to keep 19
    // columns. The frequency repeats every 20 rows: row 25 gets 1, then 18 + 5, giving 123.525000.
    for (int i = 0; i < rows; ++i)
        file += std::to_string(i) + ",\"Channel, " + std::to_string(i) + "\",1" + std::to_string(18 + i % 20)
            + ".525000,-,0.600000,TSQL,88.5,103.5,023,NN,AM,12.50,,Tower " + std::to_string(i % 97)
            + ",,,,\"air,north\",MAIN\r\n";
    return file;
}

void ReadList(benchmark::State& state)
{
    // Built ahead of the loop, so generating the text is not timed.
    const std::string file = FrequencyListFileOf(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // Declared inside the loop, so destroying the parsed list counts in each iteration as
        // well.
        const FrequencyListRead read = ReadFrequencyList(file);
        rows = read.list.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(ReadList)->Arg(100000)->Unit(benchmark::kMillisecond);

void WriteUnchangedList(benchmark::State& state)
{
    // Parsed once outside the timing; the loop measures text() alone, on a list nothing has
    // edited.
    const FrequencyListRead read = ReadFrequencyList(FrequencyListFileOf(static_cast<int>(state.range(0))));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = read.list.text();
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(WriteUnchangedList)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
