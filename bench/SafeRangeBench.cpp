#include "calc/SafeRange.h"
#include "calc/SectionSelection.h"
#include "rafterfile/RafterStorage.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#ifndef MORVALET_EXAMPLES
#error "MORVALET_EXAMPLES names the folder of the example rafter files"
#endif

namespace {

// The inputs the limits are measured on: the window's initial texts and the example files.
const char *const kExamples[] = { "default-input", "passing-roof", "failing-roof", "given-loads" };

TRafterFile Example(const benchmark::State &state)
{
    const std::string name = kExamples[state.range(0)];
    const TRafterFileReading reading = LoadRafterFile(std::string(MORVALET_EXAMPLES) + "/" + name
                                                      + ".morvalet");
    if (!reading.Accepted)
        throw std::runtime_error("cannot read the example " + name);
    return reading.File;
}

// The typed section's two ranges, as a completed run's record holds them.
void SafeRangesOfTypedSection(benchmark::State &state)
{
    const TRafterFile file = Example(state);
    state.SetLabel(kExamples[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSafeRanges(file.Input, file.DecimalSeparator));
}
BENCHMARK(SafeRangesOfTypedSection)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole span table of the 72 standard sections, on one thread.
void SafeRangeTableOfStandardSections(benchmark::State &state)
{
    const TRafterFile file = Example(state);
    state.SetLabel(kExamples[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(
                FindSafeRangeTable(file.Input, file.DecimalSeparator, StandardSawnSections()));
}
BENCHMARK(SafeRangeTableOfStandardSections)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The dearest single range: no grid value passes, so all 3000 spans A are calculated.
void SafeRangeWithoutAnyPassingSpan(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextA = "30";
    input.TextB = "30";
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSafeRanges(input, ','));
}
BENCHMARK(SafeRangeWithoutAnyPassingSpan)->Unit(benchmark::kMillisecond);

// The dearest table found: given loads whose design load every section carries and whose
// normative load none carries without bending too far, so that every grid value of every section
// runs to the end and fails the deflection.
void SafeRangeTableDeflectionFailsEverywhere(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    input.TextGivenDesign = "1";
    input.TextGivenNormative = "100000";
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSafeRangeTable(input, ',', StandardSawnSections()));
}
BENCHMARK(SafeRangeTableDeflectionFailsEverywhere)->Unit(benchmark::kMillisecond);

// The same table as the section window computes it on its worker: the typed section's two
// ranges, then each section of the selection in the list's order.
void SafeRangeTableAsTheSectionWindowComputesIt(benchmark::State &state)
{
    const TRafterInput input = DefaultInput();
    const TSectionSelection selection = SelectSection(input, ',', StandardSawnSections());
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSafeRanges(input, ','));
        for (const TSectionCandidate &candidate : selection.Candidates)
            benchmark::DoNotOptimize(FindSectionSafeRanges(input, ',', candidate.Size));
    }
}
BENCHMARK(SafeRangeTableAsTheSectionWindowComputesIt)->Unit(benchmark::kMillisecond);

} // namespace
