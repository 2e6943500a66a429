#pragma once

#include "calc/Input.h"
#include "calc/Numbers.h"

#include <string>
#include <string_view>

// The words every view of a run shares: the input fields' captions and units, the spans' names
// and what makes a quoted text safe to show. The numbers' format is calc's ShownNumber, which the
// report below this layer writes with too.

// One input field as the program names it: the main window's caption beside its edit (exactly,
// trailing blanks included) and the document's caption with the unit in a column of its own.
struct TFieldCaption {
    TInputField Field;
    const char *WindowCaption;   // "Снеговая, кг/м2"
    const char *DocumentCaption; // "Снеговая нагрузка"
    const char *Unit;            // "кг/м2"; empty for a coefficient
};

// The captions of field.
const TFieldCaption &FieldCaption(TInputField field);

// The two spans as the window's captions name them, "Пролет А" and "Пролет В" (both letters
// Cyrillic), by their order: 0 is span A, 1 span B.
inline constexpr const char *kSpanNames[] = { "Пролет А", "Пролет В" };

// The span the report names in brackets after the deflection, "(пролет А)", without its brackets:
// "пролет А". A label without both brackets is returned as it is.
std::string SpanName(std::string_view reportLabel);

// bytes as UTF-8 text: each byte that is not part of valid UTF-8 becomes U+FFFD (a file name in
// the system's bytes, say).
std::string ValidUtf8(std::string_view bytes);

// text as it may be shown anywhere, on a terminal or on paper: each byte that is not part of valid
// UTF-8 and each control character (U+0000–U+001F, U+007F–U+009F) becomes U+FFFD, so that a text
// quoted from a file or typed can neither move a cursor nor vanish without a trace.
std::string VisibleText(std::string_view text);
