#include "calc/BeamDiagrams.h"
#include "calc/Calculation.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

namespace {

// The diagrams of the window's initial input, from the records of its completed run, as the
// diagrams window asks for them after every calculation.
void ComputeBeamDiagramsDefaultInput(benchmark::State &state)
{
    const TCalculationResults results = RunCalculation(DefaultInput(), ',').Results;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeBeamDiagrams(results));
}
BENCHMARK(ComputeBeamDiagramsDefaultInput);

// The calculation and its diagrams together: what one press of "Расчет" costs with the diagrams
// window open.
void RunCalculationWithDiagrams(benchmark::State &state)
{
    const TRafterInput input = DefaultInput();
    for (auto _ : state) {
        const TCalculationOutcome outcome = RunCalculation(input, ',');
        benchmark::DoNotOptimize(ComputeBeamDiagrams(outcome.Results));
    }
}
BENCHMARK(RunCalculationWithDiagrams);

} // namespace
