#include "run/RunWording.h"

#include "json/Json.h"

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

std::string VisibleText(std::string_view text)
{
    const std::string valid = ValidUtf8(text);
    std::string shown;
    shown.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        // U+0080–U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < valid.size()
                && static_cast<unsigned char>(valid[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F) {
            shown += kReplacement;
        } else if (c1) {
            shown += kReplacement;
            ++i;
        } else {
            shown += valid[i];
        }
    }
    return shown;
}
