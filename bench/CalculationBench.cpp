#include "calc/Calculation.h"
#include "calc/Conversions.h"
#include "calc/NumberFormat.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

namespace {

void RunCalculationComputedLoads(benchmark::State &state)
{
    const TRafterInput input = DefaultInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculation(input, ','));
}
BENCHMARK(RunCalculationComputedLoads);

void RunCalculationGivenLoads(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.UseGivenLoads = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculation(input, ','));
}
BENCHMARK(RunCalculationGivenLoads);

void ReadFloatText(benchmark::State &state)
{
    const std::string text = "1234,5678";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloat(text, ','));
}
BENCHMARK(ReadFloatText);

void FormatFixed(benchmark::State &state)
{
    const float value = 1406.25f;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatToStrF(value, 7, 1, ','));
}
BENCHMARK(FormatFixed);

} // namespace
