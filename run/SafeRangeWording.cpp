#include "run/SafeRangeWording.h"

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

std::string SafeRangeText(const TSafeRange &range, TRangeQuantity quantity, char decimalSeparator)
{
    if (!HasSafeRange(range))
        return RangeLimitWords(range.LimitedBy);
    const std::string to = GridText(quantity, range.To, decimalSeparator);
    if (range.From == 1)
        return "до " + to;
    return GridText(quantity, range.From, decimalSeparator) + "…" + to;
}
