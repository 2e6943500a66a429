#pragma once

#include "calc/SafeRange.h"

#include <string>

// The safe ranges in the user's words, as the document writes them and as the window may.

// What ends a range at its upper end: «прочность», «прогиб», «прочность и прогиб»,
// «ошибка расчета», «конец сетки» (GridEnd); «нет» for NoRange and «не применяется» for
// NotApplicable, which end nothing.
std::string RangeLimitWords(TRangeLimit limit);

// range of quantity as a text with decimalSeparator: «до 2,62» when it starts at the grid's first
// value, «0,05…2,35» otherwise (span A in m with two decimals, the spacing in whole mm); «нет»
// without a range, «не применяется» where it does not apply.
std::string SafeRangeText(const TSafeRange &range, TRangeQuantity quantity, char decimalSeparator);
