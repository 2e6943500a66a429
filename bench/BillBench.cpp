#include "calc/Calculation.h"
#include "materials/Materials.h"
#include "tests/calc/DefaultInput.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// The bill of the window's initial input with the initial materials: 20 rafters spliced into 40
// pieces packed into 30 boards, and the battens. The run is made once; the bill alone is timed,
// as a view makes it from a run's record.
void BillOfTheDefaultInput(benchmark::State &state)
{
    const TRafterInput input = DefaultInput(',');
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    const TBillRun run = BillRunOf(input, ',', outcome.Results);
    const TMaterialsTexts texts = InitialMaterialsTexts(',');
    for (auto _ : state) {
        TBillOutcome bill = MakeBill(run, texts);
        benchmark::DoNotOptimize(bill);
    }
    if (!std::holds_alternative<TBill>(MakeBill(run, texts)))
        state.SkipWithError("the default bill is refused");
}
BENCHMARK(BillOfTheDefaultInput);

// The same with the bill's lines of text, as morvalet-check prints them.
void BillLinesOfTheDefaultInput(benchmark::State &state)
{
    const TRafterInput input = DefaultInput(',');
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    const TBillRun run = BillRunOf(input, ',', outcome.Results);
    const TMaterialsTexts texts = InitialMaterialsTexts(',');
    for (auto _ : state) {
        const TBillOutcome bill = MakeBill(run, texts);
        benchmark::DoNotOptimize(BillLines(std::get<TBill>(bill), ','));
    }
}
BENCHMARK(BillLinesOfTheDefaultInput);

// The largest roof the bill counts at the default spacing: 9999 m, 8334 rafters a slope, two
// pieces each, 33 336 pieces packed.
void BillOfTheLargestRoof(benchmark::State &state)
{
    const TRafterInput input = DefaultInput(',');
    const TCalculationOutcome outcome = RunCalculation(input, ',');
    const TBillRun run = BillRunOf(input, ',', outcome.Results);
    TMaterialsTexts texts = InitialMaterialsTexts(',');
    texts.RoofLength = "9999";
    for (auto _ : state) {
        TBillOutcome bill = MakeBill(run, texts);
        benchmark::DoNotOptimize(bill);
    }
    if (!std::holds_alternative<TBill>(MakeBill(run, texts)))
        state.SkipWithError("the largest bill is refused");
}
BENCHMARK(BillOfTheLargestRoof)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
