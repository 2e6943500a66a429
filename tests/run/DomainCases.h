#pragma once

#include "calc/Input.h"
#include "tests/calc/DefaultInput.h"

#include <algorithm>
#include <string>
#include <vector>

// The boundaries of the domain rules, each just inside and just outside, on the window's initial
// texts. "#" stands for the decimal separator in the texts and the messages alike.
struct TDomainCase {
    const char *Name;
    bool GivenLoads;
    TInputField Field;
    const char *Inside;  // the run completes with a report
    const char *Outside; // the run is refused with Message, focused on Field
    const char *Message;
};

inline const std::vector<TDomainCase> &DomainCases()
{
    static const std::vector<TDomainCase> cases = {
        { "SpanA", false, ifA, "0#01", "-0#01",
          "Пролет А, м: введено -0#01, а допустимо больше 0." },
        { "SpanB", false, ifB, "0#01", "-0#01",
          "Пролет В, м: введено -0#01, а допустимо больше 0." },
        { "SlopeNegative", false, ifSlope, "-0", "-0#01",
          "Угол наклона, град: введено -0#01, а допустимо от 0 до 90° (не включая 90°)." },
        { "SlopeRange", false, ifSlope, "89#99", "90#01",
          "Угол наклона, град: введено 90#01, а допустимо от 0 до 90° (не включая 90°)." },
        { "RafterWidth", false, ifRafterWidth, "1", "-1",
          "Ширина сечения ноги, мм: введено -1, а допустимо больше 0." },
        { "RafterHeight", false, ifRafterHeight, "1", "-1",
          "Высота сечения ноги, мм: введено -1, а допустимо больше 0." },
        { "RafterSpacingNegative", false, ifRafterSpacing, "0#01", "-0#01",
          "Шаг стропил, мм: введено -0#01, а допустимо больше 0." },
        { "RafterSpacingZero", false, ifRafterSpacing, "0#01", "0",
          "Шаг стропил, мм: введено 0, а допустимо больше 0." },
        // -0 is zero, not negative: refused by the rule of zero all the same.
        { "RafterSpacingMinusZero", false, ifRafterSpacing, "0#01", "-0",
          "Шаг стропил, мм: введено -0, а допустимо больше 0." },
        { "BattenWidth", false, ifBattenWidth, "-0", "-0#01",
          "Ширина обрешетки, мм: введено -0#01, а допустимо не меньше 0." },
        { "BattenHeight", false, ifBattenHeight, "0", "-0#01",
          "Высота обрешетки, мм: введено -0#01, а допустимо не меньше 0." },
        { "BattenSpacing", false, ifBattenSpacing, "0#01", "-0#01",
          "Шаг обрешетки, мм: введено -0#01, а допустимо больше 0." },
        { "Roofing", false, ifRoofing, "-0", "-0#01",
          "Покрытие, кг/м2: введено -0#01, а допустимо не меньше 0." },
        { "Snow", false, ifSnow, "0", "-0#01",
          "Снеговая, кг/м2: введено -0#01, а допустимо не меньше 0." },
        { "SnowFactorRange", false, ifSnowFactor, "1", "0#99",
          "Коэф. запаса для снега: введено 0#99, а допустимо не меньше 1." },
        { "SnowFactorNegative", false, ifSnowFactor, "1", "-1",
          "Коэф. запаса для снега: введено -1, а допустимо не меньше 1." },
        { "GivenSpanA", true, ifA, "0#01", "-0#01",
          "Пролет А, м: введено -0#01, а допустимо больше 0." },
        { "GivenSlopeRange", true, ifSlope, "89#99", "90#01",
          "Угол наклона, град: введено 90#01, а допустимо от 0 до 90° (не включая 90°)." },
        { "GivenRafterHeight", true, ifRafterHeight, "1", "-1",
          "Высота сечения ноги, мм: введено -1, а допустимо больше 0." },
        // The design load against the normative one, 130.
        { "GivenDesignRelation", true, ifGivenDesign, "130", "129#99",
          "q(расч), кг/м: введено 129#99, а допустимо не меньше нормативной нагрузки q(норм) = "
          "130." },
        { "GivenDesignNegative", true, ifGivenDesign, "130", "-1",
          "q(расч), кг/м: введено -1, а допустимо не меньше нормативной нагрузки q(норм) = 130." },
        { "GivenNormative", true, ifGivenNormative, "0#01", "-0#01",
          "q(норм), кг/м: введено -0#01, а допустимо больше 0." },
    };
    return cases;
}

// text with "#" written as separator.
inline std::string WithSeparator(std::string text, char separator)
{
    std::replace(text.begin(), text.end(), '#', separator);
    return text;
}

// The window's initial input in the case's mode with the field's text replaced by text (with
// "#" for the separator).
inline TRafterInput DomainInput(const TDomainCase &c, const char *text, char separator)
{
    TRafterInput input = DefaultInput(separator);
    input.UseGivenLoads = c.GivenLoads;
    FieldText(input, c.Field) = WithSeparator(text, separator);
    return input;
}
