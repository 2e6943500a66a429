#include "calc/SafeRange.h"

#include "calc/BeamAnalysis.h"
#include "calc/Calculation.h"
#include "calc/Conversions.h"
#include "calc/Loads.h"
#include "calc/SectionCheck.h"

#include <cmath>
#include <optional>
#include <utility>

namespace {

// The grids: span A in hundredths of a metre up to 30 m, the spacing in steps of 10 mm up to
// 5 m. A hundredth is the finest a roofer measures a span to; 30 m and 5 m lie past any rafter.
constexpr int kSpanGridSize = 3000;
constexpr int kSpacingGridSize = 500;
constexpr int kSpacingStepMm = 10;
constexpr int kSpanStepsPerMetre = 100;

// Why a grid value's run does not pass: the checks it fails, or an error.
struct TGridFailure {
    TRangeLimit Limit = TRangeLimit::Error;
    TFailedChecks Failed;
};

TGridFailure FailureOf(const std::optional<TCalculationResults> &results)
{
    if (!results)
        return {};
    return { TRangeLimit::FailedChecks, FailedChecks(results->Check) };
}

// Whether the typed input, as "Расчет" calculates it, passes.
bool TypedPasses(const TRafterInput &input, char decimalSeparator)
{
    try {
        const TCalculationOutcome outcome = RunCalculation(input, decimalSeparator);
        return outcome.Completed && SectionPasses(outcome.Results.Check);
    } catch (const ECalcError &) {
        return false;
    }
}

std::string &QuantityText(TRafterInput &input, TRangeQuantity quantity)
{
    return quantity == TRangeQuantity::SpanA ? input.TextA : input.TextRafterSpacing;
}

TInputField QuantityField(TRangeQuantity quantity)
{
    return quantity == TRangeQuantity::SpanA ? ifA : ifRafterSpacing;
}

// The grid of one quantity for one input, scanned from a grid value outwards.
class TGridScan
{
public:
    TGridScan(const TRafterInput &input, char decimalSeparator, TRangeQuantity quantity)
        : grid_(input, decimalSeparator, quantity), quantity_(quantity)
    { }

    bool Passes(int index) { return grid_.Passes(index); }

    // Why index, which does not pass, fails: from its whole run.
    TGridFailure FailureAt(int index) { return FailureOf(grid_.At(index)); }

    // The range that holds index, which passes: scanned down and then up from it.
    TSafeRange Around(int index)
    {
        int from = index;
        while (from > 1 && Passes(from - 1))
            --from;
        return Upwards(from, index);
    }

    // The lowest range, scanning up from the grid's first value.
    TSafeRange Lowest()
    {
        for (int index = 1; index <= GridSize(quantity_); ++index) {
            if (Passes(index))
                return Upwards(index, index);
        }
        return TSafeRange{};
    }

private:
    TGridCalculation grid_;
    TRangeQuantity quantity_;

    // from..passing pass; the range goes on up to the first value that fails.
    TSafeRange Upwards(int from, int passing)
    {
        const int last = GridSize(quantity_);
        for (int index = passing + 1; index <= last; ++index) {
            if (!Passes(index)) {
                const TGridFailure failure = FailureAt(index);
                return TSafeRange{ from, index - 1, failure.Limit, failure.Failed };
            }
        }
        return TSafeRange{ from, last, TRangeLimit::GridEnd };
    }
};

// The grid index the typed text's number rounds down to, compared with the numbers the candidate
// texts read as (so that a typed "2,62" is index 262 exactly); the last index for a number past
// the grid, none for one below its first value or a text that is no number.
std::optional<int> RoundedDown(const std::string &text, char decimalSeparator,
                               TRangeQuantity quantity)
{
    const auto gridNumber = [&](int index) {
        return StrToFloat(GridText(quantity, index, decimalSeparator), decimalSeparator);
    };
    Extended typed = 0;
    try {
        typed = StrToFloat(text, decimalSeparator);
    } catch (const ECalcError &) {
        return std::nullopt;
    }
    const int last = GridSize(quantity);
    // Written so that a NaN is below the grid.
    if (!(typed >= gridNumber(1)))
        return std::nullopt;
    if (typed >= gridNumber(last))
        return last;
    // A first guess from the arithmetic, then set right against the candidates' own numbers.
    const Extended perIndex = quantity == TRangeQuantity::SpanA ? typed * kSpanStepsPerMetre
                                                                : typed / kSpacingStepMm;
    int index = static_cast<int>(std::floor(perIndex));
    index = index < 1 ? 1 : (index > last ? last : index);
    while (index > 1 && gridNumber(index) > typed)
        --index;
    while (index < last && gridNumber(index + 1) <= typed)
        ++index;
    return index;
}

} // namespace

TGridCalculation::TGridCalculation(const TRafterInput &input, char decimalSeparator,
                                   TRangeQuantity quantity)
    : quantity_(quantity), separator_(decimalSeparator), trial_(input),
      stages_(trial_, decimalSeparator, results_)
{
    // Any grid value's text stands in for the typed one, which need not even be a number.
    QuantityText(trial_, quantity) = GridText(quantity, 1, decimalSeparator);
    try {
        // A grid text always converts: a conversion that fails is another text's, in every run.
        // A stage done here that fails would fail every run that gets that far alike, its
        // numbers being the same, and the others fail before it.
        everyRunFails_ = !stages_.RunStagesNotReading(QuantityField(quantity));
    } catch (const ECalcError &) {
        everyRunFails_ = true;
    }
}

std::optional<TCalculationResults> TGridCalculation::At(int index)
{
    if (everyRunFails_)
        return std::nullopt;
    try {
        SetValue(index);
        if (!stages_.RunThrough(TCalcStage::Check))
            return std::nullopt;
        return stages_.Results();
    } catch (const ECalcError &) {
        return std::nullopt;
    }
}

bool TGridCalculation::Passes(int index)
{
    if (everyRunFails_)
        return false;
    try {
        SetValue(index);
        // Where the strength verdict fails, or its values cannot be formed (the full run would
        // then fail there or earlier), the run does not pass.
        return stages_.ChecksPass();
    } catch (const ECalcError &) {
        return false;
    }
}

void TGridCalculation::SetValue(int index)
{
    // A text the mode does not read (the spacing with given loads) stays unconverted, 0.
    stages_.Reread(QuantityField(quantity_), GridText(quantity_, index, separator_));
}

bool HasSafeRange(const TSafeRange &range)
{
    return range.LimitedBy != TRangeLimit::NoRange && range.LimitedBy != TRangeLimit::NotApplicable;
}

int GridSize(TRangeQuantity quantity)
{
    return quantity == TRangeQuantity::SpanA ? kSpanGridSize : kSpacingGridSize;
}

std::string GridText(TRangeQuantity quantity, int index, char decimalSeparator)
{
    if (quantity == TRangeQuantity::RafterSpacing)
        return std::to_string(index * kSpacingStepMm);
    const int hundredths = index % kSpanStepsPerMetre;
    std::string text = std::to_string(index / kSpanStepsPerMetre);
    text += decimalSeparator;
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

TSafeRange FindSafeRange(const TRafterInput &input, char decimalSeparator, TRangeQuantity quantity)
{
    if (quantity == TRangeQuantity::RafterSpacing && input.UseGivenLoads)
        return TSafeRange{ 0, 0, TRangeLimit::NotApplicable };
    TGridScan scan(input, decimalSeparator, quantity);
    // The typed value's grid value is only looked for when the typed input passes; when that grid
    // value fails (a typed 2,625 passing where 2,62 does not), there is no range holding the
    // typed value on the grid, and the lowest one is the answer as for a failing input.
    if (TypedPasses(input, decimalSeparator)) {
        const std::optional<int> index = RoundedDown(
                quantity == TRangeQuantity::SpanA ? input.TextA : input.TextRafterSpacing,
                decimalSeparator, quantity);
        if (index && scan.Passes(*index))
            return scan.Around(*index);
    }
    return scan.Lowest();
}

TSafeRanges FindSafeRanges(const TRafterInput &input, char decimalSeparator)
{
    return { FindSafeRange(input, decimalSeparator, TRangeQuantity::SpanA),
             FindSafeRange(input, decimalSeparator, TRangeQuantity::RafterSpacing) };
}

TSectionSafeRanges FindSectionSafeRanges(const TRafterInput &input, char decimalSeparator,
                                         TSectionSize size)
{
    return { size, FindSafeRanges(WithSection(input, size), decimalSeparator) };
}

std::vector<TSectionSafeRanges> FindSafeRangeTable(const TRafterInput &input, char decimalSeparator,
                                                   std::span<const TSectionSize> sections)
{
    std::vector<TSectionSafeRanges> table;
    table.reserve(sections.size());
    for (const TSectionSize size : sections)
        table.push_back(FindSectionSafeRanges(input, decimalSeparator, size));
    return table;
}
