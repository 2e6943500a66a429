#include "calc/SectionSelection.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

namespace {

// The whole selection the section window asks for: the 72 standard sections, each calculated,
// ordered and judged.

void SelectSectionDefaultInput(benchmark::State &state)
{
    const TRafterInput input = DefaultInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectSection(input, ',', StandardSawnSections()));
}
BENCHMARK(SelectSectionDefaultInput)->Unit(benchmark::kMicrosecond);

void SelectSectionGivenLoads(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectSection(input, ',', StandardSawnSections()));
}
BENCHMARK(SelectSectionGivenLoads)->Unit(benchmark::kMicrosecond);

// The dearest stop: a zero span is only known for the input's once every candidate's run has
// ended in it, 72 errors thrown and caught.
void SelectSectionZeroSpan(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextA = "0";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(SelectSection(input, ',', StandardSawnSections()));
        } catch (const ECalcError &error) {
            benchmark::DoNotOptimize(error.Message().data());
        }
    }
}
BENCHMARK(SelectSectionZeroSpan)->Unit(benchmark::kMicrosecond);

} // namespace
