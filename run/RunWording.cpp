#include "run/RunWording.h"

#include "json/Json.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// In the order of TInputField. The window's captions are quoted exactly, trailing blanks included;
// "А" and "В" of the spans are Cyrillic, the "q" of the loads Latin.
constexpr TFieldCaption kFieldCaptions[] = {
    { ifA, "Пролет А, м", "Пролет А", "м" },
    { ifB, "Пролет В, м", "Пролет В", "м" },
    { ifSlope, "Угол наклона, град ", "Угол наклона", "град" },
    { ifRafterWidth, "Ширина сечения ноги, мм", "Ширина сечения ноги", "мм" },
    { ifRafterHeight, "Высота сечения ноги, мм ", "Высота сечения ноги", "мм" },
    { ifRafterSpacing, "Шаг стропил, мм ", "Шаг стропил", "мм" },
    { ifBattenWidth, "Ширина обрешетки, мм ", "Ширина обрешетки", "мм" },
    { ifBattenHeight, "Высота обрешетки, мм ", "Высота обрешетки", "мм" },
    { ifBattenSpacing, "Шаг обрешетки, мм ", "Шаг обрешетки", "мм" },
    { ifRoofing, "Покрытие, кг/м2", "Покрытие", "кг/м2" },
    { ifSnow, "Снеговая, кг/м2", "Снеговая нагрузка", "кг/м2" },
    { ifSnowFactor, "Коэф. запаса для снега", "Коэф. запаса для снега", "" },
    { ifGivenDesign, "q(расч), кг/м", "q(расч)", "кг/м" },
    { ifGivenNormative, "q(норм), кг/м", "q(норм)", "кг/м" },
};

consteval bool CaptionsFollowTheFields()
{
    if (std::size(kFieldCaptions) != kInputFieldCount)
        return false;
    for (int field = 0; field < kInputFieldCount; ++field)
        if (kFieldCaptions[field].Field != field)
            return false;
    return true;
}
static_assert(CaptionsFollowTheFields(), "one caption row per input field, in their order");

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

const TFieldCaption &FieldCaption(TInputField field)
{
    return kFieldCaptions[field];
}

static_assert(SpanWords(TBeamSpan::A).Span == TBeamSpan::A
                      && SpanWords(TBeamSpan::B).Span == TBeamSpan::B
                      && SpanWords(TBeamSpan::None).Span == TBeamSpan::None,
              "one row of span words per span, in their order");

std::string SectionText(std::int32_t widthMm, std::int32_t heightMm)
{
    return SectionText(std::to_string(widthMm), std::to_string(heightMm));
}

std::string SectionText(std::string_view width, std::string_view height)
{
    std::string text(width);
    text += " × ";
    text += height;
    return text;
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    for (;;) {
        const std::size_t bad = FindInvalidUtf8(text);
        out.append(text.substr(0, bad));
        if (bad == text.size())
            return out;
        out.append(kReplacement);
        text.remove_prefix(bad + 1);
    }
}

namespace {

// Characters that act rather than show: they are named instead.
bool IsShownAsMark(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C
            || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)
            || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool BreaksTheLine(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

void AppendMark(std::string &out, char32_t c)
{
    char mark[16];
    std::snprintf(mark, sizeof mark, "[U+%04X]", static_cast<unsigned>(c));
    out += mark;
}

} // namespace

namespace {

// A character of the ranges Unicode gives right-to-left scripts (bidirectional classes R, AL and
// AN, assigned or not): only such a character can reorder the text around it once the direction
// controls are marks.
bool IsRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF)
            || (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x10800 && c <= 0x10FFF)
            || (c >= 0x1E800 && c <= 0x1EFFF);
}

// One line of a shown text, isolated when it holds a right-to-left character.
void AppendShownLine(std::string &shown, std::u32string_view line, bool isolate)
{
    isolate = isolate && std::any_of(line.begin(), line.end(), [](char32_t c) {
                  return IsRightToLeft(c) && !IsShownAsMark(c);
              });
    if (isolate)
        shown += kIsolateStart;
    for (const char32_t c : line) {
        if (IsShownAsMark(c))
            AppendMark(shown, c);
        else
            AppendUtf8(shown, c);
    }
    if (isolate)
        shown += kIsolateEnd;
}

} // namespace

std::string ShownText(std::string_view text, TShownPlace place)
{
    const std::u32string points = DecodeUtf8(ValidUtf8(text));
    const bool isolate = place != TShownPlace::Line;
    std::string shown;
    shown.reserve(text.size() + 8);
    if (place != TShownPlace::Lines) {
        AppendShownLine(shown, points, isolate);
        return shown;
    }
    const std::u32string_view all = points;
    std::size_t start = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!BreaksTheLine(points[i]))
            continue;
        AppendShownLine(shown, all.substr(start, i - start), isolate);
        shown += '\n';
        // CR LF is one break, as a text from another system writes it.
        if (points[i] == '\r' && i + 1 < points.size() && points[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    AppendShownLine(shown, all.substr(start), isolate);
    return shown;
}
