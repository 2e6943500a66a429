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

// How a user's text (a file's name, a detail of the project, a text typed in a field) is shown,
// by the place it is shown in. Every view shows such a text through ShownText; the rafter file and
// morvalet-check --json keep it exact.
enum class TShownPlace {
    // A line of a terminal or a message: nothing in it can move the cursor, break the line,
    // reorder what follows or hide.
    Line,
    // A run of its own in a line that Qt lays out (a document's line, a window's title): as Line,
    // and isolated as a left-to-right run (U+2066 … U+2069) when it holds a right-to-left
    // character, so that it reads in the order it was typed, as the Russian around it, and cannot
    // carry the numbers and the words after it along. Without one nothing in it can reorder.
    Run,
    // The title block: as Run, but a line or paragraph separator (U+2028, U+2029, CR, LF, CR LF)
    // breaks the line: the lines are parted by '\n', each isolated on its own.
    Lines,
};

// text as it may be shown in place: each byte that is not part of valid UTF-8 becomes U+FFFD, and
// each character that would act rather than show becomes a visible mark naming it, "[U+202E]":
// the C0 and C1 controls and DEL, the direction controls (U+200E, U+200F, U+061C, U+202A–U+202E,
// U+2066–U+2069), the line and paragraph separators, and the invisible format characters (U+00AD,
// U+200B–U+200D, U+2060–U+2065, U+206A–U+206F, U+FEFF, U+FFF9–U+FFFB). Every other character is
// kept. A text shown in a line shows the same again.
std::string ShownText(std::string_view text, TShownPlace place = TShownPlace::Line);

// The isolation ShownText puts around a run: LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE.
// Left to right rather than by the first strong letter: a text that starts with a Hebrew word and
// goes on in Russian reads in its order, as the document around it.
inline constexpr std::string_view kIsolateStart = "\u2066";
inline constexpr std::string_view kIsolateEnd = "\u2069";
