#pragma once

#include "calc/SafeRange.h"

#include <string>

// The safe ranges in the user's words, as the document, morvalet-check and the section window
// write them.

// What ends a range, by TRangeLimit: its words and the key morvalet-check's JSON gives it.
struct TRangeLimitNames {
    TRangeLimit Limit;
    const char *Words; // "прочность и прогиб"
    const char *Key;   // "both"
};

// The row of limit; a value outside the enumeration reads as Error.
const TRangeLimitNames &RangeLimitNames(TRangeLimit limit);

// What ends a range at its upper end: «прочность», «прогиб», «прочность и прогиб»,
// «ошибка расчета», «конец сетки» (GridEnd); «нет» for NoRange and «не применяется» for
// NotApplicable, which end nothing.
std::string RangeLimitWords(TRangeLimit limit);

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
