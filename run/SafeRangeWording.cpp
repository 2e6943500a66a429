#include "run/SafeRangeWording.h"

#include "run/QuantityWording.h"
#include "run/RunWording.h"

#include <iterator>

namespace {

// What ends a range, or why there is none, by TRangeLimit, in the views' words and as a JSON key;
// the failed checks are named by their own words.
struct TRangeLimitNames {
    TRangeLimit Limit;
    const char *Words;
    const char *Key;
};

// In the order of TRangeLimit.
constexpr TRangeLimitNames kLimits[] = {
    { TRangeLimit::GridEnd, "конец сетки", "none" },
    { TRangeLimit::FailedChecks, nullptr, nullptr },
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

// A range ended by failed checks that names none would say nothing: it reads as an error.
bool EndedByChecks(const TSafeRange &range)
{
    return range.LimitedBy == TRangeLimit::FailedChecks && !range.Failed.Empty();
}

// The row of a range not ended by checks; a limit outside the enumeration reads as Error.
const TRangeLimitNames &LimitNames(const TSafeRange &range)
{
    const auto index = static_cast<std::size_t>(range.LimitedBy);
    const bool named = index < std::size(kLimits) && kLimits[index].Words;
    return kLimits[named ? index : static_cast<std::size_t>(TRangeLimit::Error)];
}

// The units are the input fields' own: span A is typed in m, the spacing in mm.
const TRangeQuantityWords kSpanA = { TRangeQuantity::SpanA, SpanWords(TBeamSpan::A).InText,
                                     FieldCaption(ifA).Unit };
const TRangeQuantityWords kSpacing = { TRangeQuantity::RafterSpacing, "шаг стропил",
                                       FieldCaption(ifRafterSpacing).Unit };

} // namespace

std::string RangeLimitWords(const TSafeRange &range)
{
    if (EndedByChecks(range))
        return JoinedCheckWords(range.Failed, &TSectionCheckWords::Name, ", ", " и ");
    return LimitNames(range).Words;
}

std::string RangeLimitKey(const TSafeRange &range)
{
    if (EndedByChecks(range)) {
        // "both" is the name the JSON has always given both of two checks failing.
        if (kSectionChecks.size() == 2 && range.Failed == AllSectionChecks())
            return "both";
        return JoinedCheckWords(range.Failed, &TSectionCheckWords::Key, "+", "+");
    }
    return LimitNames(range).Key;
}

const TRangeQuantityWords &RangeQuantityWords(TRangeQuantity quantity)
{
    return quantity == TRangeQuantity::RafterSpacing ? kSpacing : kSpanA;
}

std::string SafeRangeText(const TSafeRange &range, TRangeQuantity quantity, char decimalSeparator)
{
    if (!HasSafeRange(range))
        return RangeLimitWords(range);
    const std::string to = GridText(quantity, range.To, decimalSeparator);
    if (range.From == 1)
        return "до " + to;
    return GridText(quantity, range.From, decimalSeparator) + "…" + to;
}
