#include "calc/Calculation.h"
#include "calc/Conversions.h"
#include "calc/NumberFormat.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One whole calculation, as the "Расчет" button runs it.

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

// The cheapest and the dearest way a run can end short of a report.
void RunCalculationMissingText(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextSnowFactor = "";
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculation(input, ','));
}
BENCHMARK(RunCalculationMissingText);

void RunCalculationConversionError(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextSnowFactor = "1.6"; // the other separator
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(RunCalculation(input, ','));
        } catch (const ECalcError &error) {
            benchmark::DoNotOptimize(error.Message().data());
        }
    }
}
BENCHMARK(RunCalculationConversionError);

// A pasted text of N characters that is still the default value (leading zeros): the run must
// grow linearly with N.
void RunCalculationLongText(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextRafterWidth = std::string(static_cast<std::size_t>(state.range(0)), '0') + "50";
    for (auto _ : state)
        benchmark::DoNotOptimize(RunCalculation(input, ','));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RunCalculationLongText)->RangeMultiplier(16)->Range(16, 1 << 20)->Complexity();

// A pasted text of N characters that is no number: the error quotes all of it.
void RunCalculationLongJunk(benchmark::State &state)
{
    TRafterInput input = DefaultInput();
    input.TextA = std::string(static_cast<std::size_t>(state.range(0)), '7') + "x";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(RunCalculation(input, ','));
        } catch (const ECalcError &error) {
            benchmark::DoNotOptimize(error.Message().data());
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RunCalculationLongJunk)->RangeMultiplier(16)->Range(16, 1 << 20)->Complexity();

// Reading texts.

void ReadFloatText(benchmark::State &state)
{
    const std::string text = "1234,5678";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloat(text, ','));
}
BENCHMARK(ReadFloatText);

void ReadFloatTextWithExponent(benchmark::State &state)
{
    const std::string text = "  -1,25E-3 ";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloat(text, ','));
}
BENCHMARK(ReadFloatTextWithExponent);

void ReadFloatTextLong(benchmark::State &state)
{
    const std::string text = "3," + std::string(static_cast<std::size_t>(state.range(0)), '1');
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloat(text, ','));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadFloatTextLong)->RangeMultiplier(16)->Range(16, 1 << 20)->Complexity();

void ReadIntegerText(benchmark::State &state)
{
    const std::string text = "150";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(text));
}
BENCHMARK(ReadIntegerText);

// Writing numbers, as the report does and beyond.

void FormatFixed(benchmark::State &state)
{
    const float value = 1406.25f;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatToStrF(value, 7, 1, ','));
}
BENCHMARK(FormatFixed);

// The six numbers of the default report plus a reserve, a negative value and the exponent form.
void FormatReportValues(benchmark::State &state)
{
    const Extended values[] = { 241.654297f, 194.99999L,  14.4067307f, 17.320508L, 187.5f,
                                1406.25f,    10.3999996f, 21.935484L,  -0.04L,     14062500.0f };
    for (auto _ : state) {
        for (const Extended value : values)
            benchmark::DoNotOptimize(FloatToStrF(value, 7, 1, ','));
        benchmark::DoNotOptimize(FloatToStrF(values[7], 7, 2, ','));
    }
    state.SetItemsProcessed(state.iterations() * (std::size(values) + 1));
}
BENCHMARK(FormatReportValues);

// Values the fast expansion does not cover take the standard library's general conversion.
void FormatFixedOutsideTheCommonRange(benchmark::State &state)
{
    const Extended values[] = { 1e-30L, 3.4e38L, 1e300L, 1e-4000L };
    for (auto _ : state) {
        for (const Extended value : values)
            benchmark::DoNotOptimize(FloatToStrF(value, 7, 1, ','));
    }
    state.SetItemsProcessed(state.iterations() * std::size(values));
}
BENCHMARK(FormatFixedOutsideTheCommonRange);

void FormatGeneral(benchmark::State &state)
{
    const Extended values[] = { 1.6L, Extended(1.6f), 1200, 0.00001L, 1234567890123456.0L };
    for (auto _ : state) {
        for (const Extended value : values)
            benchmark::DoNotOptimize(FloatToStr(value, ','));
    }
    state.SetItemsProcessed(state.iterations() * std::size(values));
}
BENCHMARK(FormatGeneral);

} // namespace
