/*
 * Runs the rafter calculation and the section selection on inputs built to fail, then checks the
 * error they raise and the Russian sentence made from it. Two tables drive most of it: each row
 * changes a few texts of the default input, the run throws ECalcError, and the test compares
 * either the whole cause or just the final sentence. ExplainCalcError works from the cause alone,
 * while ExplainRunError also takes the input, so that single fields can be put back and the run
 * tried again. The remaining tests build causes by hand, or check how typed text is quoted inside
 * a sentence.
 */
#include "run/ErrorExplanation.h"

#include "run/ErrorBlame.h"

#include "calc/Calculation.h"
#include "calc/SectionSelection.h"
#include "tests/calc/DefaultInput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The window's captions as they stand beside its edits, trailing blanks included.
std::string WindowCaption(TInputField field)
{
    // Several captions end in a blank, yet the expected sentences quote them without it: "Угол
    // наклона, град " appears as «Угол наклона, град». The blanks therefore test that the
    // explanation trims a caption before it quotes it, and removing them here would lose that
    // check.
    switch (field) {
    case ifA:
        return "Пролет А, м";
    case ifB:
        return "Пролет В, м";
    case ifSlope:
        return "Угол наклона, град ";
    case ifRafterWidth:
        return "Ширина сечения ноги, мм";
    case ifRafterHeight:
        return "Высота сечения ноги, мм ";
    case ifRafterSpacing:
        return "Шаг стропил, мм ";
    case ifBattenWidth:
        return "Ширина обрешетки, мм ";
    case ifBattenHeight:
        return "Высота обрешетки, мм ";
    case ifBattenSpacing:
        return "Шаг обрешетки, мм ";
    case ifRoofing:
        return "Покрытие, кг/м2";
    case ifSnow:
        return "Снеговая, кг/м2";
    case ifSnowFactor:
        return "Коэф. запаса для снега";
    case ifGivenDesign:
        return "q(расч), кг/м";
    case ifGivenNormative:
        return "q(норм), кг/м";
    }
    // Reached only by a field value that has no case above; such a field gets an empty caption.
    return {};
}

// Digits("1", 40) is 1 followed by 40 zeros, that is 1e40. The count must not be negative, because
// the cast would turn it into an enormous length.
std::string Digits(const std::string &first, int zeros)
{
    return first + std::string(static_cast<std::size_t>(zeros), '0');
}

// One way a calculation started from the window fails: the default input with a few texts
// changed, and everything the error then carries.
struct TFailureRoute {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // ASCII letters, digits and underscores, as GoogleTest requires.
    const char *Name;
    // Written over the default input in this order; a field not listed keeps its default text, so
    // the row shows exactly what causes the failure.
    std::vector<std::pair<TInputField, std::string>> Texts;
    bool GivenLoads = false;
    // Used twice, for the default texts and for the run that reads them. The two must agree, or
    // the untouched fields would fail to parse before the changed one matters.
    char Separator = ',';
    TErrorKind Kind = TErrorKind::InvalidOp;
    // The error's own English text, compared as a whole. It is separate from Explanation, which is
    // built from the cause.
    std::string Message;
    TCalcStep Step = TCalcStep::Unknown;
    TBeamSpan Span = TBeamSpan::None;
    // Compared as a vector, so the order counts as well: the span A field stands before the span B
    // field. It is empty when the failure cannot be tied to particular inputs.
    std::vector<TInputField> Fields;
    std::string Explanation;
};

// Zero divided by zero is this error and not a division by zero. With both spans 0 the support
// moment (LА³ + LВ³) · q / (8 · (LА + LВ)) is 0 / 0, and spans of -2 and 2 cancel to the same
// thing.
const char *const kInvalidOp = "Invalid floating point operation";
// A nonzero value divided by zero. With a batten spacing of 0 the batten load is 0.1 · 0.032 · 600
// · 1.2 / 0, whose numerator is not zero.
const char *const kZeroDivide = "Floating point division by zero";
// A slope of 90° ends here and not in a division by zero: with 3.141592 for π its cosine is about
// 3.3e-7, so the lengths along the rafter become huge but stay finite until a later step
// overflows.
const char *const kOverflow = "Floating point overflow";

const TFailureRoute kRoutes[] = {
    { "LetterInADecimalField",
      { { ifA, "3a" } },
      false,
      ',',
      TErrorKind::ConvertError,
      "'3a' is not a valid floating point value",
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifA },
      "Поле «Пролет А, м»: нужно число, а введено «3a»." },
    { "PastedPointUnderAComma",
      { { ifSnowFactor, "3.5" } },
      false,
      ',',
      TErrorKind::ConvertError,
      "'3.5' is not a valid floating point value",
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifSnowFactor },
      "Поле «Коэф. запаса для снега»: нужно число, а введено «3.5». Дробную часть отделяйте "
      "запятой: «3,5»." },
    { "PastedCommaUnderAPoint",
      { { ifSnowFactor, "1,6" } },
      false,
      '.',
      TErrorKind::ConvertError,
      "'1,6' is not a valid floating point value",
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifSnowFactor },
      "Поле «Коэф. запаса для снега»: нужно число, а введено «1,6». Дробную часть отделяйте "
      "точкой: «1.6»." },
    { "GivenLoadThatIsNoNumber",
      { { ifGivenDesign, "двести" } },
      true,
      ',',
      TErrorKind::ConvertError,
      "'двести' is not a valid floating point value",
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifGivenDesign },
      "Поле «q(расч), кг/м»: нужно число, а введено «двести»." },
    { "FractionInTheWholeMillimetreWidth",
      { { ifRafterWidth, "50,5" } },
      false,
      ',',
      TErrorKind::ConvertError,
      "'50,5' is not a valid integer value",
      TCalcStep::ReadWholeMillimetres,
      TBeamSpan::None,
      { ifRafterWidth },
      "Поле «Ширина сечения ноги, мм»: нужно целое число миллиметров, а введено «50,5»." },
    { "FractionInTheWholeMillimetreHeight",
      { { ifRafterHeight, "150,0" } },
      false,
      ',',
      TErrorKind::ConvertError,
      "'150,0' is not a valid integer value",
      TCalcStep::ReadWholeMillimetres,
      TBeamSpan::None,
      { ifRafterHeight },
      "Поле «Высота сечения ноги, мм»: нужно целое число миллиметров, а введено «150,0»." },
    { "PastedPointInTheWholeMillimetreWidth",
      { { ifRafterWidth, "50.5" } },
      false,
      ',',
      TErrorKind::ConvertError,
      "'50.5' is not a valid floating point value",
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifRafterWidth },
      "Поле «Ширина сечения ноги, мм»: нужно целое число миллиметров, а введено «50.5»." },
    { "TextTooLargeForASingle",
      { { ifA, Digits("1", 40) } },
      false,
      ',',
      TErrorKind::Overflow,
      kOverflow,
      TCalcStep::ReadNumber,
      TBeamSpan::None,
      { ifA },
      "Поле «Пролет А, м»: число «" + Digits("1", 29) + "…000000000"
              + "» слишком велико для расчета. Укажите реальное значение." },
    { "ZeroSpanA",
      { { ifA, "0" } },
      false,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::SpanSlopeConstant,
      TBeamSpan::A,
      { ifA },
      "Пролет А равен нулю: расчет балки невозможен. Укажите в поле «Пролет А, м» длину больше "
      "нуля." },
    { "ZeroSpanB",
      { { ifB, "0" } },
      false,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::SpanSlopeConstant,
      TBeamSpan::B,
      { ifB },
      "Пролет В равен нулю: расчет балки невозможен. Укажите в поле «Пролет В, м» длину больше "
      "нуля." },
    { "BothSpansZero",
      { { ifA, "0" }, { ifB, "0" } },
      false,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::DesignSupportMoment,
      TBeamSpan::None,
      { ifA, ifB },
      "Пролеты А и В в сумме равны нулю: расчет балки невозможен. Укажите в полях «Пролет А, м» "
      "и «Пролет В, м» длины больше нуля." },
    { "SpansThatCancel",
      { { ifA, "-2" } },
      false,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::DesignSupportMoment,
      TBeamSpan::None,
      { ifA, ifB },
      "Пролеты А и В в сумме равны нулю: расчет балки невозможен. Укажите в полях «Пролет А, м» "
      "и «Пролет В, м» длины больше нуля." },
    { "VerticalRafter",
      { { ifSlope, "90" } },
      false,
      ',',
      TErrorKind::Overflow,
      kOverflow,
      TCalcStep::SpanZeroSlope,
      TBeamSpan::A,
      { ifSlope },
      "При таком угле наклона стропильная нога почти вертикальна: расчет балки невозможен. "
      "Укажите в поле «Угол наклона, град» угол меньше 90°." },
    { "VerticalRafterWithGivenLoads",
      { { ifSlope, "90" } },
      true,
      ',',
      TErrorKind::Overflow,
      kOverflow,
      TCalcStep::SpanZeroSlope,
      TBeamSpan::A,
      { ifSlope },
      "При таком угле наклона стропильная нога почти вертикальна: расчет балки невозможен. "
      "Укажите в поле «Угол наклона, град» угол меньше 90°." },
    { "ZeroBattenSpacing",
      { { ifBattenSpacing, "0" } },
      false,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::NormativeBattens,
      TBeamSpan::None,
      { ifBattenSpacing },
      "Шаг обрешетки равен нулю: нагрузку от обрешетки вычислить нельзя. Укажите в поле «Шаг "
      "обрешетки, мм» шаг больше нуля." },
    { "ZeroSectionWidth",
      { { ifRafterWidth, "0" } },
      false,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::DeflectionMm,
      TBeamSpan::None,
      { ifRafterWidth },
      "Ширина сечения ноги равна нулю: момент инерции I равен нулю, и прогиб вычислить нельзя. "
      "Укажите в поле «Ширина сечения ноги, мм» ширину больше нуля." },
    { "ZeroSectionHeight",
      { { ifRafterHeight, "0" } },
      false,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::DeflectionMm,
      TBeamSpan::None,
      { ifRafterHeight },
      "Высота сечения ноги равна нулю: момент инерции I равен нулю, и прогиб вычислить нельзя. "
      "Укажите в поле «Высота сечения ноги, мм» высоту больше нуля." },
    { "ZeroSectionBothWays",
      { { ifRafterWidth, "0" }, { ifRafterHeight, "0" } },
      false,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::DeflectionMm,
      TBeamSpan::None,
      { ifRafterWidth, ifRafterHeight },
      "Ширина и высота сечения ноги равны нулю: момент инерции I равен нулю, и прогиб вычислить "
      "нельзя. Укажите в полях «Ширина сечения ноги, мм» и «Высота сечения ноги, мм» размеры "
      "больше нуля." },
    { "SectionModulusRoundedToZero",
      { { ifRafterWidth, "1" }, { ifRafterHeight, "2" } },
      false,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::Stress,
      TBeamSpan::None,
      { ifRafterWidth, ifRafterHeight },
      "Момент сопротивления сечения W равен нулю: при b·h² меньше 6 мм³ он округляется до нуля, "
      "и напряжение вычислить нельзя. Увеличьте размеры в полях «Ширина сечения ноги, мм» и "
      "«Высота сечения ноги, мм»." },
    { "ZeroGivenDesignLoad",
      { { ifGivenDesign, "0" } },
      true,
      ',',
      TErrorKind::ZeroDivide,
      kZeroDivide,
      TCalcStep::Reserve,
      TBeamSpan::None,
      { ifGivenDesign },
      "Расчетная нагрузка равна нулю: напряжения в ноге нет, и запас прочности вычислить нельзя. "
      "Укажите в поле «q(расч), кг/м» нагрузку больше нуля." },
    { "ZeroGivenNormativeLoad",
      { { ifGivenNormative, "0" } },
      true,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::SpanZeroSlope,
      TBeamSpan::A,
      { ifGivenNormative },
      "Нормативная нагрузка равна нулю: прогиб пролета А вычислить нельзя. Укажите в поле "
      "«q(норм), кг/м» нагрузку больше нуля." },
    { "BothGivenLoadsZero",
      { { ifGivenDesign, "0" }, { ifGivenNormative, "0" } },
      true,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::SpanZeroSlope,
      TBeamSpan::A,
      { ifGivenNormative },
      "Нормативная нагрузка равна нулю: прогиб пролета А вычислить нельзя. Укажите в поле "
      "«q(норм), кг/м» нагрузку больше нуля." },
    { "HugeSpan",
      { { ifA, Digits("1", 20) } },
      false,
      ',',
      TErrorKind::Overflow,
      kOverflow,
      TCalcStep::DesignSupportMoment,
      TBeamSpan::None,
      { ifA },
      "Значение в поле «Пролет А, м» вне разумных пределов: при вычислении опорного момента от "
      "расчетной нагрузки получилось число, слишком большое для расчета. Укажите реальное "
      "значение." },
    { "TwoHugeSpans",
      { { ifA, Digits("1", 18) }, { ifB, Digits("1", 18) } },
      false,
      ',',
      TErrorKind::Overflow,
      kOverflow,
      TCalcStep::SpanSlopeConstant,
      TBeamSpan::A,
      { ifA, ifB },
      "Значения в полях «Пролет А, м» и «Пролет В, м» вне разумных пределов: при вычислении угла "
      "поворота на крайней опоре пролета А получилось число, слишком большое для расчета. Укажите "
      "реальные значения." },
    { "NoLoadCollectedWithoutASingleCause",
      { { ifRafterWidth, "0" }, { ifRafterSpacing, "0" } },
      false,
      ',',
      TErrorKind::InvalidOp,
      kInvalidOp,
      TCalcStep::SpanZeroSlope,
      TBeamSpan::A,
      {},
      "Расчет прерван при вычислении точки наибольшего прогиба пролета А (корней кубического "
      "уравнения): встретилась недопустимая операция, например ноль, деленный на ноль. Проверьте "
      "введенные значения." },
};

// Empty on purpose: TEST_P needs a fixture class of this name, and the base class supplies
// GetParam().
class FailureRoute : public testing::TestWithParam<TFailureRoute>
{
};

// Checks the parts of the cause one by one before the sentence, so that a failing row shows
// whether the calculation recorded the wrong cause or the explanation worded a right one badly. An
// exception of another type is not caught here, and GoogleTest reports it as a failure.
TEST_P(FailureRoute, CarriesItsCauseAndExplainsItInRussian)
{
    const TFailureRoute &route = GetParam();
    TRafterInput input = DefaultInput(route.Separator);
    input.UseGivenLoads = route.GivenLoads;
    // FieldText gives access to the text inside input, so the assignment changes the input that is
    // about to run.
    for (const auto &[field, text] : route.Texts)
        FieldText(input, field) = text;
    try {
        RunCalculation(input, route.Separator);
        // Without this a row whose run completes would pass, since all the checks stand in the
        // handler.
        ADD_FAILURE() << "the calculation completed";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Kind(), route.Kind);
        EXPECT_EQ(error.Message(), route.Message);
        EXPECT_EQ(error.Cause().Step, route.Step);
        EXPECT_EQ(error.Cause().Span, route.Span);
        EXPECT_EQ(error.Cause().Fields, route.Fields);
        // WindowCaption is handed over as the lookup from field to caption, so the sentence can be
        // tested without a window.
        EXPECT_EQ(ExplainCalcError(error, WindowCaption), route.Explanation);
    }
}

// Makes one test per row, named like
// FromTheWindow/FailureRoute.CarriesItsCauseAndExplainsItInRussian/ZeroSpanA, so a single row can
// be run through a filter.
INSTANTIATE_TEST_SUITE_P(FromTheWindow, FailureRoute, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<TFailureRoute> &info) {
                             return std::string(info.param.Name);
                         });

// A failed run explained with the fields to blame: those whose text alone, put back to the
// window's initial one, lets the same run complete.
struct TBlameCase {
    // Unique within this table only; ZeroSpanA also stands in kRoutes, which is allowed because
    // the two suites have different names.
    const char *Name;
    std::vector<std::pair<TInputField, std::string>> Texts;
    bool GivenLoads = false;
    char Separator = ',';
    // The only thing compared in these rows; kind, step and fields are left to the FailureRoute
    // table.
    std::string Explanation;
};

// The shared middle of the overflow sentences. It is a plain pointer, so the rows wrap their first
// piece in std::string: two character pointers cannot be joined with +.
const char *const kTooLarge = "получилось число, слишком большое для расчета.";

// The blaming words appear when the cause names no field and putting back one field alone is
// enough. One such field ends in "Проверьте это значение", two add that correcting either will do.
// In the other rows the sentence falls back to the one made from the cause: when no single field
// helps, when the cause already names its fields, or when a text could not be read, which wins
// over the long span beside it.
const TBlameCase kBlames[] = {
    // Span A fails in span B's curve: the step would send the user to the wrong span.
    { "SpanAFarTooLong",
      { { ifA, "99999" } },
      false,
      ',',
      std::string("Расчет прерван из-за значения «99999» в поле «Пролет А, м»: ") + kTooLarge
              + " Проверьте это значение." },
    { "SpanBFarTooLong",
      { { ifB, "99999" } },
      false,
      ',',
      std::string("Расчет прерван из-за значения «99999» в поле «Пролет В, м»: ") + kTooLarge
              + " Проверьте это значение." },
    { "SpanAFarTooLongWithGivenLoadsAndAPoint",
      { { ifA, "99999.5" }, { ifGivenDesign, "250.5" } },
      true,
      '.',
      std::string("Расчет прерван из-за значения «99999.5» в поле «Пролет А, м»: ") + kTooLarge
              + " Проверьте это значение." },
    // Either span alone, put back, lets the run complete.
    { "SpansOutOfProportion",
      { { ifA, "5000" }, { ifB, "0,001" } },
      false,
      ',',
      std::string("Расчет прерван из-за значений «5000» в поле «Пролет А, м» и «0,001» в поле "
                  "«Пролет В, м»: ")
              + kTooLarge + " Проверьте эти значения: достаточно исправить одно из них." },
    // No load is collected. The width alone put back brings the rafter's own weight, but the run
    // then stands on a spacing of 0, which no roof has and which is refused: no trial completes,
    // and the cause's own words stay.
    { "NoLoadCollected",
      { { ifRafterWidth, "0" }, { ifRafterSpacing, "0" } },
      false,
      ',',
      "Расчет прерван при вычислении точки наибольшего прогиба пролета А (корней кубического "
      "уравнения): встретилась недопустимая операция, например ноль, деленный на ноль. Проверьте "
      "введенные значения." },
    // Neither huge span alone is the fault: the cause's own words stay.
    { "BothSpansHuge",
      { { ifA, Digits("1", 18) }, { ifB, Digits("1", 18) } },
      false,
      ',',
      "Значения в полях «Пролет А, м» и «Пролет В, м» вне разумных пределов: при вычислении угла "
      "поворота на крайней опоре пролета А получилось число, слишком большое для расчета. Укажите "
      "реальные значения." },
    // A long span and a zero width: no field alone helps, so the step stays.
    { "NoFieldAloneHelps",
      { { ifA, "99999" }, { ifRafterWidth, "0" } },
      false,
      ',',
      std::string("Расчет прерван при вычислении точки наибольшего прогиба пролета В (корней "
                  "кубического уравнения): ")
              + kTooLarge + " Проверьте введенные значения." },
    // A cause that names its field, and a reading, are explained as before.
    { "ZeroSpanA",
      { { ifA, "0" } },
      false,
      ',',
      "Пролет А равен нулю: расчет балки невозможен. Укажите в поле «Пролет А, м» длину больше "
      "нуля." },
    { "SpanAFarTooLongAndALetter",
      { { ifA, "99999" }, { ifSnow, "12a" } },
      false,
      ',',
      "Поле «Снеговая, кг/м2»: нужно число, а введено «12a»." },
};

// A fixture of its own, so that its parameter type and row names stay apart from those of
// FailureRoute.
class Blame : public testing::TestWithParam<TBlameCase>
{
};

// Follows the same path as the FailureRoute test up to the handler, then asks for the explanation
// that may try the run again.
TEST_P(Blame, NamesTheInputsToFixOrKeepsTodaysWords)
{
    const TBlameCase &c = GetParam();
    TRafterInput input = DefaultInput(c.Separator);
    input.UseGivenLoads = c.GivenLoads;
    for (const auto &[field, text] : c.Texts)
        FieldText(input, field) = text;
    try {
        RunCalculation(input, c.Separator);
        ADD_FAILURE() << "the calculation completed";
    } catch (const ECalcError &error) {
        // The handler needs the same input and separator that failed, because the trials start
        // from them. With another input the blamed fields would not belong to this error.
        EXPECT_EQ(ExplainRunError(error, input, c.Separator, WindowCaption), c.Explanation);
    }
}

INSTANTIATE_TEST_SUITE_P(FromTheWindow, Blame, testing::ValuesIn(kBlames),
                         [](const testing::TestParamInfo<TBlameCase> &info) {
                             return std::string(info.param.Name);
                         });

// The two spans fail only together. 5000 beside the default span B completes, and so does the
// default span A beside 0.001, so both fields are blamed, in the order A, B.
TEST(BlameFields, TriesEachFieldAloneAndKeepsItsTypedText)
{
    TRafterInput input = DefaultInput(',');
    input.TextA = "5000";
    // The leading blank is there to show that a blamed text is kept exactly as typed, not trimmed.
    input.TextB = " 0,001";
    const std::vector<TBlamedField> blamed = BlameFields(input, ',');
    // An assertion that ends the test, since the lines below index both elements.
    ASSERT_EQ(blamed.size(), 2u);
    EXPECT_EQ(blamed[0].Field, ifA);
    EXPECT_EQ(blamed[0].Text, "5000");
    EXPECT_EQ(blamed[1].Field, ifB);
    EXPECT_EQ(blamed[1].Text, " 0,001");
    // The trials leave the input as it was.
    EXPECT_EQ(input.TextA, "5000");
    // Both odd spans are still in the input, so the run fails; putting back span A alone, as
    // below, is enough to let it complete.
    EXPECT_FALSE(TrialCompletes(input, ','));
    input.TextA = "3";
    EXPECT_TRUE(TrialCompletes(input, ','));
}

// Uses causes built by hand, so the number of blamed fields can be varied freely without finding
// an input that produces each case.
TEST(ExplainCalcError, BlamesOnlyOneOrTwoFieldsAndOnlyWhereTheCauseNamesNone)
{
    TErrorCause stepOnly;
    stepOnly.Step = TCalcStep::SpanDeflection;
    stepOnly.Span = TBeamSpan::B;
    // The sentence without any blamed fields serves as the reference: the next checks demand
    // equality with it and so do not depend on its wording.
    const std::string today = ExplainCalcError(TErrorKind::Overflow, stepOnly, WindowCaption);
    const std::vector<TBlamedField> three = { { ifA, "1" }, { ifB, "2" }, { ifSlope, "3" } };
    EXPECT_EQ(ExplainCalcError(TErrorKind::Overflow, stepOnly, WindowCaption, three), today);
    EXPECT_EQ(ExplainCalcError(TErrorKind::Overflow, stepOnly, WindowCaption, {}), today);

    // A quoted text is shown safely, as every quote is.
    EXPECT_EQ(ExplainCalcError(TErrorKind::ZeroDivide, stepOnly, WindowCaption,
                               { { ifSnow, "1\n2" } }),
              "Расчет прерван из-за значения «1[U+000A]2» в поле «Снеговая, кг/м2»: встретилось "
              "деление на ноль. Проверьте это значение.");

    // The same cause, but now naming span A. A blamed span B must then change nothing, because the
    // fields of the cause take precedence.
    TErrorCause named = stepOnly;
    named.Fields = { ifA };
    EXPECT_EQ(ExplainCalcError(TErrorKind::Overflow, named, WindowCaption, { { ifB, "2" } }),
              ExplainCalcError(TErrorKind::Overflow, named, WindowCaption));
}

// The text holds a letter where a zero was meant, with blanks on both sides. The cause must carry
// it unchanged, blanks included, together with the separator in force.
TEST(FailureCause, ConversionKeepsTheTextAndTheSeparatorItWasReadWith)
{
    TRafterInput input = DefaultInput(',');
    input.TextRoofing = " 1O ";
    try {
        RunCalculation(input, ',');
        ADD_FAILURE() << "the calculation completed";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Cause().Text, " 1O ");
        EXPECT_EQ(error.Cause().DecimalSeparator, ',');
        // Just the one field: a failed reading is tied to the edit it came from, whatever the
        // other texts hold.
        EXPECT_EQ(error.Cause().Fields, std::vector<TInputField>{ ifRoofing });
    }
}

// A zero span does not depend on the section, so no candidate can complete. The selection then
// throws, and the error must still carry the step, span and field of the calculation, so that it
// is explained like a plain run.
TEST(FailureCause, TheSectionSelectionPassesTheCauseOfEveryCandidatesFailureOn)
{
    TRafterInput input = DefaultInput(',');
    input.TextA = "0";
    try {
        SelectSection(input, ',', StandardSawnSections());
        ADD_FAILURE() << "the selection completed";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Message(), kInvalidOp);
        EXPECT_EQ(error.Cause().Step, TCalcStep::SpanSlopeConstant);
        EXPECT_EQ(error.Cause().Span, TBeamSpan::A);
        EXPECT_EQ(error.Cause().Fields, std::vector<TInputField>{ ifA });
        EXPECT_EQ(ExplainCalcError(error, WindowCaption),
                  "Пролет А равен нулю: расчет балки невозможен. Укажите в поле «Пролет А, м» "
                  "длину больше нуля.");
    }
}

// The snow factor is not one of the sizes that the selection varies, so its unreadable text stops
// the whole selection with the reading error, including the hint to write a comma.
TEST(FailureCause, TheSectionSelectionPassesAConversionOfAnotherTextOn)
{
    TRafterInput input = DefaultInput(',');
    input.TextSnowFactor = "3.5";
    try {
        SelectSection(input, ',', StandardSawnSections());
        ADD_FAILURE() << "the selection completed";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Cause().Step, TCalcStep::ReadNumber);
        EXPECT_EQ(error.Cause().Fields, std::vector<TInputField>{ ifSnowFactor });
        EXPECT_EQ(ExplainCalcError(error, WindowCaption),
                  "Поле «Коэф. запаса для снега»: нужно число, а введено «3.5». Дробную часть "
                  "отделяйте запятой: «3,5».");
    }
}

// The counterpart of the two tests above: as long as one candidate completes, the selection
// returns normally and the failure is stored with its candidate.
TEST(FailureCause, ACandidateThatFailsAloneKeepsItsCause)
{
    // The 1 × 2 section's W rounds to 0; the default section completes.
    const TSectionSize sections[] = { { 1, 2 }, { 50, 150 } };
    // For 1 × 2, b · h² / 6 is 4 / 6, which drops to 0; for 50 × 150 it is 187500. The first fails
    // at the stress and the second completes.
    const TSectionSelection selection = SelectSection(DefaultInput(','), ',', sections);
    ASSERT_TRUE(selection.Completed);
    ASSERT_EQ(selection.Candidates.size(), 2u);
    // Candidates keep the order of the array passed in, so the first one is the 1 × 2 section.
    const TSectionCandidate &failing = selection.Candidates.front();
    ASSERT_FALSE(failing.Completed);
    EXPECT_EQ(failing.FailureCause.Step, TCalcStep::Stress);
    EXPECT_EQ(failing.FailureCause.Fields,
              (std::vector<TInputField>{ ifRafterWidth, ifRafterHeight }));
}

TEST(ExplainCalcError, ComesFromTheCauseNeverFromTheMessage)
{
    // A message that reads like a conversion, a cause that says the batten spacing is zero.
    TErrorCause cause;
    cause.Step = TCalcStep::NormativeBattens;
    cause.Fields = { ifBattenSpacing };
    // Message and cause contradict each other here on purpose. If the explanation ever parsed the
    // message, it would speak of span A and a whole number instead of the batten spacing.
    const ECalcError error(TErrorKind::ZeroDivide, "'Пролет А' is not a valid integer value",
                           cause);
    EXPECT_EQ(ExplainCalcError(error, WindowCaption),
              "Шаг обрешетки равен нулю: нагрузку от обрешетки вычислить нельзя. Укажите в поле "
              "«Шаг обрешетки, мм» шаг больше нуля.");
}

// RaiseArithmetic throws without saying where, so the step stays Unknown and the sentence leaves
// out the part that names the quantity being computed.
TEST(ExplainCalcError, AnErrorWithoutAStepSaysOnlyWhatWentWrong)
{
    try {
        RaiseArithmetic(TErrorKind::ZeroDivide);
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Cause().Step, TCalcStep::Unknown);
        EXPECT_EQ(ExplainCalcError(error, WindowCaption),
                  "Расчет прерван: встретилось деление на ноль. Проверьте введенные значения.");
    }
}

TEST(ExplainCalcError, EveryStepIsNamedInEveryKindOfFailure)
{
    // Without inputs to blame every step still says where the run stopped, in one sentence and a
    // request, and a step with a span names it.
    for (int step = static_cast<int>(TCalcStep::ReadNumber);
         step <= static_cast<int>(TCalcStep::Diagrams); ++step) {
        // ConvertError is left out because it has a wording of its own, built around a field and
        // its text, and not around the step.
        for (const TErrorKind kind :
             { TErrorKind::InvalidOp, TErrorKind::ZeroDivide, TErrorKind::Overflow }) {
            TErrorCause cause;
            // The loop counts through the enumeration as integers, so it relies on the steps
            // having consecutive values from ReadNumber to Diagrams. A step added between them is
            // covered without a change here.
            cause.Step = static_cast<TCalcStep>(step);
            cause.Span = TBeamSpan::B;
            const std::string text = ExplainCalcError(kind, cause, WindowCaption);
            SCOPED_TRACE(text);
            // With a start position of 0, rfind can match only at the very beginning, so this
            // tests the prefix.
            EXPECT_EQ(text.rfind("Расчет прерван при вычислении ", 0), 0u);
            EXPECT_NE(text.find(": "), std::string::npos);
            const std::string request = "Проверьте введенные значения.";
            // The size is compared first because the subtraction is unsigned: for a text shorter
            // than the request it would wrap round to a huge position.
            EXPECT_TRUE(text.size() > request.size()
                        && text.compare(text.size() - request.size(), request.size(), request)
                                == 0);
            // Relies on the steps that belong to one span standing next to each other in the
            // enumeration, from SpanReaction to SpanDeflection. The span is set for the other
            // steps too, but nothing is asked of their sentences about it.
            if (cause.Step >= TCalcStep::SpanReaction && cause.Step <= TCalcStep::SpanDeflection) {
                EXPECT_NE(text.find("пролета В"), std::string::npos);
            }
        }
    }
}

// With no lookup the caption is simply empty, and the sentence keeps its shape with «» where the
// name would stand.
TEST(ExplainCalcError, WorksWithoutACaptionLookup)
{
    TErrorCause cause;
    cause.Step = TCalcStep::ReadNumber;
    cause.Fields = { ifA };
    cause.Text = "x";
    EXPECT_EQ(ExplainCalcError(TErrorKind::ConvertError, cause, nullptr),
              "Поле «»: нужно число, а введено «x».");
}

struct TQuoteCase {
    const char *Name;
    std::string Text;
    // The expected output with each control written as [U+XXXX] and each bad byte as U+FFFD.
    std::string Quoted;
};

// Up to 40 characters are kept; a longer text becomes its first 30, an ellipsis and its last 9,
// again 40 in all. Some literals need their odd form: the NUL case gives its length, as the text
// would otherwise end at the NUL, and the pieces after \xff and \xaf are split, because a
// following digit would be read as part of the hex escape. The malformed bytes are replaced one by
// one, so the three bytes ED A0 80 give three marks.
const TQuoteCase kQuotes[] = {
    { "PlainAndCyrillicStayAsTheyAre", "3,5 м", "3,5 м" },
    { "EmptyStaysEmpty", "", "" },
    { "ControlCharactersAreNamed", "1\t2\n3\r\x1b[31m\x7f",
      "1[U+0009]2[U+000A]3[U+000D][U+001B][31m[U+007F]" },
    { "NulIsNamed", std::string("5\0", 2), "5[U+0000]" },
    { "C1ControlsAreNamed", "a\u0085b\u009bc", "a[U+0085]b[U+009B]c" },
    { "LineAndDirectionControlsAreNamed", "1\u20282\u202e3\u20664\u200f",
      "1[U+2028]2[U+202E]3[U+2066]4[U+200F]" },
    { "AByteOrderMarkIsNamed", "\ufeff3", "[U+FEFF]3" },
    { "BytesThatAreNotUtf8AreReplaced",
      "1\xff"
      "2\xc0\xaf"
      "3\xed\xa0\x80",
      "1\uFFFD2\uFFFD\uFFFD3\uFFFD\uFFFD\uFFFD" },
    { "ACutSequenceAtTheEndIsReplaced", "7\xd0", "7\uFFFD" },
    { "FortyCharactersAreKept", std::string(40, '9'), std::string(40, '9') },
    { "ALongerTextKeepsItsBeginningAndEnd",
      std::string(30, 'a') + std::string(100, 'b') + std::string(9, 'c'),
      std::string(30, 'a') + "…" + std::string(9, 'c') },
    // A mark is one character of the text: the cut counts what was typed.
    { "ALongTextIsCutBeforeItsControlsAreNamed",
      "\u202e" + std::string(29, 'a') + "bb" + std::string(100, 'b') + "\n" + std::string(8, 'c'),
      "[U+202E]" + std::string(29, 'a') + "…[U+000A]" + std::string(8, 'c') },
    { "LengthIsCountedInCharactersNotBytes",
      [] {
          // 41 letters of two bytes each in UTF-8, 82 bytes in all: one character over the limit.
          // Counting bytes would cut in a different place, possibly through the middle of a
          // letter.
          std::string text;
          for (int i = 0; i < 41; ++i)
              text += "ж";
          return text;
      }(),
      [] {
          // The first 30 and the last 9 of the 41 letters, so the ellipsis stands for just two of
          // them.
          std::string text;
          for (int i = 0; i < 30; ++i)
              text += "ж";
          text += "…";
          for (int i = 0; i < 9; ++i)
              text += "ж";
          return text;
      }() },
};

// The fixture for the quoting rows; it carries no state, as each row is a single call.
class QuotedUserTextCase : public testing::TestWithParam<TQuoteCase>
{
};

TEST_P(QuotedUserTextCase, ShowsWhatWasTypedSafely)
{
    EXPECT_EQ(QuotedUserText(GetParam().Text), GetParam().Quoted);
}

INSTANTIATE_TEST_SUITE_P(Texts, QuotedUserTextCase, testing::ValuesIn(kQuotes),
                         [](const testing::TestParamInfo<TQuoteCase> &info) {
                             return std::string(info.param.Name);
                         });

// Follows a terminal escape sequence typed into the slope field through a real failed run, which
// ties the quoting rules above to the sentence the user sees.
TEST(ExplainCalcError, AControlCharacterInATypedTextNeverReachesTheExplanation)
{
    TRafterInput input = DefaultInput(',');
    input.TextSlope = "3\x1b]0;x\x07";
    try {
        RunCalculation(input, ',');
        ADD_FAILURE() << "the calculation completed";
    } catch (const ECalcError &error) {
        // The message quotes the text as it is; the explanation shows each control visibly.
        EXPECT_EQ(error.Message(), "'3\x1b]0;x\x07' is not a valid floating point value");
        // Each control character becomes its code in brackets, while the printable characters
        // between them, such as "]0;x", stay as typed.
        EXPECT_EQ(ExplainCalcError(error, WindowCaption),
                  "Поле «Угол наклона, град»: нужно число, а введено «3[U+001B]]0;x[U+0007]».");
    }
}

} // namespace
