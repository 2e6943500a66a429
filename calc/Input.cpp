#include "calc/Input.h"

#include "calc/Conversions.h"

namespace {

// Millimetres to metres: the double nearest 0.001, widened, as every fractional constant is.
constexpr Extended kMillimetre = static_cast<Extended>(0.001);

struct TRequiredText {
    std::string TRafterInput::*Text;
    TInputField Field;
    const char *Message;
};

// The letters are taken as they stand: message 1 ends in the Cyrillic А, message 2 in the Latin
// B, and message 3 spells "укол".
const TRequiredText kBothModes[] = {
    { &TRafterInput::TextA, ifA, "Укажите длину пролета А." },
    { &TRafterInput::TextB, ifB, "Укажите длину пролета B." },
    { &TRafterInput::TextSlope, ifSlope, "Укажите укол наклона стропильной ноги." },
    { &TRafterInput::TextRafterWidth, ifRafterWidth, "Укажите ширину сечения стропильной ноги." },
    { &TRafterInput::TextRafterHeight, ifRafterHeight, "Укажите высоту сечения стропильной ноги." },
};

const TRequiredText kComputedMode[] = {
    { &TRafterInput::TextRafterSpacing, ifRafterSpacing, "Укажите шаг стропильных ног." },
    { &TRafterInput::TextBattenWidth, ifBattenWidth, "Укажите ширину сечения обрешетки." },
    { &TRafterInput::TextBattenHeight, ifBattenHeight, "Укажите высоту сечения обрешетки." },
    { &TRafterInput::TextBattenSpacing, ifBattenSpacing, "Укажите шаг обрешетки." },
    { &TRafterInput::TextRoofing, ifRoofing, "Укажите вес покрытия." },
    { &TRafterInput::TextSnow, ifSnow, "Укажите снеговую нагрузку." },
    { &TRafterInput::TextSnowFactor, ifSnowFactor,
      "Укажите коэффициент запаса по снеговой нагрузке." },
};

const TRequiredText kGivenMode[] = {
    { &TRafterInput::TextGivenDesign, ifGivenDesign, "Укажите расчетную нагрузку." },
    { &TRafterInput::TextGivenNormative, ifGivenNormative, "Укажите нормативную нагрузку." },
};

template <std::size_t N>
std::optional<TMissingField> FirstEmpty(const TRafterInput &input, const TRequiredText (&texts)[N])
{
    for (const TRequiredText &required : texts) {
        if ((input.*required.Text).empty())
            return TMissingField{ required.Message, required.Field };
    }
    return std::nullopt;
}

} // namespace

std::optional<TMissingField> ValidateInput(const TRafterInput &input)
{
    if (auto missing = FirstEmpty(input, kBothModes))
        return missing;
    return input.UseGivenLoads ? FirstEmpty(input, kGivenMode) : FirstEmpty(input, kComputedMode);
}

TRafterParameters ParseInput(const TRafterInput &input, char decimalSeparator)
{
    const auto value = [decimalSeparator](const std::string &text) {
        return StoreSingle(StrToFloat(text, decimalSeparator));
    };
    const auto metres = [decimalSeparator](const std::string &text) {
        return StoreSingle(StrToFloat(text, decimalSeparator) * kMillimetre);
    };

    TRafterParameters p;
    p.SpanA = value(input.TextA);
    p.SpanB = value(input.TextB);
    p.SlopeDeg = value(input.TextSlope);
    p.RafterWidth = metres(input.TextRafterWidth);
    p.RafterHeight = metres(input.TextRafterHeight);
    if (input.UseGivenLoads) {
        // The normative load is read before the design load, the reverse of the presence check.
        p.GivenNormativeLoad = value(input.TextGivenNormative);
        p.GivenDesignLoad = value(input.TextGivenDesign);
    } else {
        p.RafterSpacing = metres(input.TextRafterSpacing);
        p.BattenWidth = metres(input.TextBattenWidth);
        p.BattenHeight = metres(input.TextBattenHeight);
        p.BattenSpacing = metres(input.TextBattenSpacing);
        p.RoofingWeight = value(input.TextRoofing);
        p.SnowLoad = value(input.TextSnow);
        p.SnowFactor = value(input.TextSnowFactor);
    }
    p.UseGivenLoads = input.UseGivenLoads;
    p.GradeText = input.GradeText;
    return p;
}
