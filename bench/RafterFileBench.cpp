#include "calc/Calculation.h"
#include "rafterfile/RafterStorage.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const TRafterFile kDefaultFile{ DefaultInput(','), ',' };

// A file on disk for the benchmarks that read one, removed at the end.
class TBenchFile
{
public:
    TBenchFile()
    {
        std::string pattern
                = (std::filesystem::temp_directory_path() / "morvalet-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : "";
        path_ = folder_ / "roof.morvalet";
    }
    ~TBenchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path &Path() const { return path_; }

    // Saves file there; false, with the benchmark stopped, when that fails.
    bool Save(const TRafterFile &file, benchmark::State &state) const
    {
        if (SaveRafterFile(path_, file).empty())
            return true;
        state.SkipWithError("cannot write the file");
        return false;
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// What a file costs next to its calculation: the reading alone, the calculation alone, and both
// as morvalet-check does them for each file.

void ParseDefaultFile(benchmark::State &state)
{
    const std::string content = FormatRafterFile(kDefaultFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRafterFile(content));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(ParseDefaultFile);

void LoadDefaultFile(benchmark::State &state)
{
    const TBenchFile file;
    if (!file.Save(kDefaultFile, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadRafterFile(file.Path()));
}
BENCHMARK(LoadDefaultFile);

void CalculateDefaultInput(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculation(kDefaultFile.Input, ','));
}
BENCHMARK(CalculateDefaultInput);

void LoadAndCalculateDefaultFile(benchmark::State &state)
{
    const TBenchFile file;
    if (!file.Save(kDefaultFile, state))
        return;
    for (auto _ : state) {
        const TRafterFileReading reading = LoadRafterFile(file.Path());
        benchmark::DoNotOptimize(RunCalculation(reading.File.Input, reading.File.DecimalSeparator));
    }
}
BENCHMARK(LoadAndCalculateDefaultFile);

// Opening under the other separator: one text of the fourteen is a fraction.
void RewriteDefaultInput(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RewriteDecimalSeparator(kDefaultFile.Input, ',', '.'));
}
BENCHMARK(RewriteDefaultInput);

void FormatDefaultFile(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatRafterFile(kDefaultFile));
}
BENCHMARK(FormatDefaultFile);

// The window's "Save": write, flush to disk, rename; the flush is most of it.
void SaveDefaultFile(benchmark::State &state)
{
    const TBenchFile file;
    for (auto _ : state) {
        if (!file.Save(kDefaultFile, state))
            break;
    }
}
BENCHMARK(SaveDefaultFile)->Unit(benchmark::kMicrosecond);

// A file of N bytes, one long text of digits: reading must grow linearly up to the size limit.
void ParseLongFile(benchmark::State &state)
{
    TRafterFile file = kDefaultFile;
    const std::size_t base = FormatRafterFile(file).size();
    const auto size = static_cast<std::size_t>(state.range(0));
    file.Input.TextRoofing += std::string(size > base ? size - base : 0, '0');
    const std::string content = FormatRafterFile(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRafterFile(content));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(ParseLongFile)
        ->RangeMultiplier(16)
        ->Range(1 << 10, 1 << 20)
        ->Unit(benchmark::kMicrosecond);

// A refused file costs no more than an accepted one: the fault is met on the first line.
void ParseRefusedFile(benchmark::State &state)
{
    const std::string content = "{\"format\": \"other\"}";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRafterFile(content));
}
BENCHMARK(ParseRefusedFile);

} // namespace
