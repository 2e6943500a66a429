#include "run/SafeRangeWording.h"

#include "run/RunWording.h"

#include <iterator>

namespace {

// In the order of TRangeLimit.
constexpr TRangeLimitNames kLimits[] = {
    { TRangeLimit::GridEnd, "конец сетки", "none" },
    { TRangeLimit::Strength, "прочность", "strength" },
    { TRangeLimit::Deflection, "прогиб", "deflection" },
    { TRangeLimit::Both, "прочность и прогиб", "both" },
    { TRangeLimit::Error, "ошибка расчета", "error" },
    { TRangeLimit::NoRange, "нет", "no-range" },
    { TRangeLimit::NotApplicable, "не применяется", "not-applicable" },
};

consteval bool LimitsFollowTheirOrder()
{
    for (std::size_t i = 0; i < std::size(kLimits); ++i)
        if (static_cast<std::size_t>(kLimits[i].Limit) != i)
            return false;
    return std::size(kLimits) == static_cast<std::size_t>(TRangeLimit::NotApplicable) + 1;
}
static_assert(LimitsFollowTheirOrder(), "one row per range limit, in their order");

// The units are the input fields' own: span A is typed in m, the spacing in mm.
const TRangeQuantityWords kSpanA = { TRangeQuantity::SpanA, SpanWords(TBeamSpan::A).InText,
                                     FieldCaption(ifA).Unit };
const TRangeQuantityWords kSpacing = { TRangeQuantity::RafterSpacing, "шаг стропил",
                                       FieldCaption(ifRafterSpacing).Unit };

} // namespace

const TRangeLimitNames &RangeLimitNames(TRangeLimit limit)
{
    const auto index = static_cast<std::size_t>(limit);
    return index < std::size(kLimits) ? kLimits[index]
                                      : kLimits[static_cast<std::size_t>(TRangeLimit::Error)];
}

std::string RangeLimitWords(TRangeLimit limit)
{
    return RangeLimitNames(limit).Words;
}

const TRangeQuantityWords &RangeQuantityWords(TRangeQuantity quantity)
{
    return quantity == TRangeQuantity::RafterSpacing ? kSpacing : kSpanA;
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
