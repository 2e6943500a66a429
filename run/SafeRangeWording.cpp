#include "run/SafeRangeWording.h"

#include "calc/NumberFormat.h"

namespace {

// Span A's grid goes by hundredths of a metre and is shown to them; the spacing's by 10 mm.
constexpr Extended kSpanStepsPerMetre = 100;
constexpr int kSpanDigits = 2;
constexpr Extended kSpacingStepMm = 10;

} // namespace

std::string RangeLimitWords(TRangeLimit limit)
{
    switch (limit) {
    case TRangeLimit::GridEnd:
        return "конец сетки";
    case TRangeLimit::Strength:
        return "прочность";
    case TRangeLimit::Deflection:
        return "прогиб";
    case TRangeLimit::Both:
        return "прочность и прогиб";
    case TRangeLimit::Error:
        return "ошибка расчета";
    case TRangeLimit::NoRange:
        return "нет";
    case TRangeLimit::NotApplicable:
        return "не применяется";
    }
    return "ошибка расчета";
}

std::string GridValueText(TRangeQuantity quantity, int index, char decimalSeparator)
{
    if (quantity == TRangeQuantity::SpanA)
        return ShownNumber(index / kSpanStepsPerMetre, kSpanDigits, decimalSeparator);
    return ShownNumber(index * kSpacingStepMm, 0, decimalSeparator);
}

std::string SafeRangeText(const TSafeRange &range, TRangeQuantity quantity, char decimalSeparator)
{
    if (!HasSafeRange(range))
        return RangeLimitWords(range.LimitedBy);
    const std::string to = GridValueText(quantity, range.To, decimalSeparator);
    if (range.From == 1)
        return "до " + to;
    return GridValueText(quantity, range.From, decimalSeparator) + "…" + to;
}
