#pragma once

#include "calc/SafeRange.h"

#include <string>

// The safe ranges in the user's words, as the document, morvalet-check and the section window
// write them.

// What ends a range, or why there is none, as the views write it: «прочность», «прогиб»,
// «прочность и прогиб» (the names of the checks the next grid value fails, joined),
// «ошибка расчета», «конец сетки» (GridEnd); «нет» for NoRange and «не применяется» for
// NotApplicable, which end nothing.
std::string RangeLimitWords(const TSafeRange &range);

// The same as morvalet-check's JSON names it: "none", "error", "no-range", "not-applicable";
// for failed checks the key of the one check, "both" when both of two checks fail, and
// otherwise the keys joined by '+' ("strength+deflection").
std::string RangeLimitKey(const TSafeRange &range);

// How a range's quantity is named inside a sentence and the unit its values are in: "пролет А",
// "м"; "шаг стропил", "мм".
struct TRangeQuantityWords {
    TRangeQuantity Quantity;
    const char *Name;
    const char *Unit;
};

const TRangeQuantityWords &RangeQuantityWords(TRangeQuantity quantity);

// range of quantity as a text with decimalSeparator: «до 2,62» when it starts at the grid's first
// value, «0,05…2,35» otherwise (span A in m with two decimals, the spacing in whole mm); «нет»
// without a range, «не применяется» where it does not apply.
std::string SafeRangeText(const TSafeRange &range, TRangeQuantity quantity, char decimalSeparator);
