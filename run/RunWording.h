#pragma once

#include "calc/Input.h"
#include "calc/Numbers.h"

#include <cstdint>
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

// A span's names by TBeamSpan: the caption that starts a line or a column, "Пролет А", the name
// inside a sentence, "пролет А", and its letter alone, as in "пролета А". The letters are the
// window's, "А" and "В", both Cyrillic. The report's own label for span B, "(пролет Б)", is calc's
// (kSpanBLabel) and stays in the report's line; every other view names span B "пролет В". None has
// empty names.
struct TSpanWords {
    TBeamSpan Span;
    const char *Caption; // "Пролет А"
    const char *InText;  // "пролет А"
    const char *Letter;  // "А"
};

// In the order of TBeamSpan.
inline constexpr TSpanWords kSpanWords[] = {
    { TBeamSpan::None, "", "", "" },
    { TBeamSpan::A, "Пролет А", "пролет А", "А" },
    { TBeamSpan::B, "Пролет В", "пролет В", "В" },
};

constexpr const TSpanWords &SpanWords(TBeamSpan span)
{
    return kSpanWords[static_cast<int>(span)];
}

// The two spans' captions by their order, 0 for span A and 1 for span B, as a picture labels them.
inline constexpr const char *kSpanNames[] = { SpanWords(TBeamSpan::A).Caption,
                                              SpanWords(TBeamSpan::B).Caption };

// A section b × h as every view writes it: "50 × 150", the multiplication sign U+00D7 between
// blanks. The texts are put in as they are: a caller quoting typed texts makes them visible first.
std::string SectionText(std::int32_t widthMm, std::int32_t heightMm);
std::string SectionText(std::string_view width, std::string_view height);

// bytes as UTF-8 text: each byte that is not part of valid UTF-8 becomes U+FFFD (a file name in
// the system's bytes, say).
std::string ValidUtf8(std::string_view bytes);

// text as it may be shown anywhere, on a terminal or on paper: each byte that is not part of valid
// UTF-8 and each control character (U+0000–U+001F, U+007F–U+009F) becomes U+FFFD, so that a text
// quoted from a file or typed can neither move a cursor nor vanish without a trace.
std::string VisibleText(std::string_view text);
