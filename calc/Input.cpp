/*
 * Keeps one table row per input field, holding its text member, mode, message, target number, unit
 * and initial text, and drives the presence check and the conversion from it. Callers run
 * ValidateInput first, which stops at the first empty text, then ParseInput, which turns the texts
 * into singles in working units. Both walk only the fields that the load mode reads, but in
 * slightly different orders, so the order decides which failure is reported. The table is indexed
 * directly by TInputField, so its rows must stay in the enum's order.
 */
#include "calc/Input.h"

#include "calc/Conversions.h"

#include <algorithm>

namespace {

// Millimetres to metres: the double nearest 0.001, widened, as every fractional constant is.
constexpr Extended kMillimetre = static_cast<Extended>(0.001);

using enum TFieldMode;

// In the order of TInputField. The messages are taken as they stand: the first ends in the
// Cyrillic А, the second in the Latin B, and the third spells "укол".
const TInputFieldRow kRows[kInputFieldCount] = {
    { ifA, "spanA", &TRafterInput::TextA, Both, "Укажите длину пролета А.",
      &TRafterParameters::SpanA, false, "3" },
    { ifB, "spanB", &TRafterInput::TextB, Both, "Укажите длину пролета B.",
      &TRafterParameters::SpanB, false, "2" },
    { ifSlope, "slope", &TRafterInput::TextSlope, Both, "Укажите укол наклона стропильной ноги.",
      &TRafterParameters::SlopeDeg, false, "30" },
    { ifRafterWidth, "rafterWidth", &TRafterInput::TextRafterWidth, Both,
      "Укажите ширину сечения стропильной ноги.", &TRafterParameters::RafterWidth, true, "50" },
    { ifRafterHeight, "rafterHeight", &TRafterInput::TextRafterHeight, Both,
      "Укажите высоту сечения стропильной ноги.", &TRafterParameters::RafterHeight, true, "150" },
    { ifRafterSpacing, "rafterSpacing", &TRafterInput::TextRafterSpacing, Computed,
      "Укажите шаг стропильных ног.", &TRafterParameters::RafterSpacing, true, "1200" },
    { ifBattenWidth, "battenWidth", &TRafterInput::TextBattenWidth, Computed,
      "Укажите ширину сечения обрешетки.", &TRafterParameters::BattenWidth, true, "100" },
    { ifBattenHeight, "battenHeight", &TRafterInput::TextBattenHeight, Computed,
      "Укажите высоту сечения обрешетки.", &TRafterParameters::BattenHeight, true, "32" },
    { ifBattenSpacing, "battenSpacing", &TRafterInput::TextBattenSpacing, Computed,
      "Укажите шаг обрешетки.", &TRafterParameters::BattenSpacing, true, "350" },
    { ifRoofing, "roofing", &TRafterInput::TextRoofing, Computed, "Укажите вес покрытия.",
      &TRafterParameters::RoofingWeight, false, "10" },
    { ifSnow, "snow", &TRafterInput::TextSnow, Computed, "Укажите снеговую нагрузку.",
      &TRafterParameters::SnowLoad, false, "120" },
    { ifSnowFactor, "snowFactor", &TRafterInput::TextSnowFactor, Computed,
      "Укажите коэффициент запаса по снеговой нагрузке.", &TRafterParameters::SnowFactor, false,
      "1.6" },
    { ifGivenDesign, "givenDesign", &TRafterInput::TextGivenDesign, Given,
      "Укажите расчетную нагрузку.", &TRafterParameters::GivenDesignLoad, false, "200" },
    { ifGivenNormative, "givenNormative", &TRafterInput::TextGivenNormative, Given,
      "Укажите нормативную нагрузку.", &TRafterParameters::GivenNormativeLoad, false, "130" },
};

// The fields a mode reads in the order of TInputField, which is the order of the checks.
struct TFieldOrder {
    // Only the first Count entries are set; the rest must not be read.
    TInputField Fields[kInputFieldCount];
    std::size_t Count = 0;
};

// Walks the table from top to bottom, so the row order becomes the check order. With computed
// loads it yields 12 fields, with given loads 7.
TFieldOrder CheckOrder(bool useGivenLoads)
{
    TFieldOrder order;
    for (const TInputFieldRow &row : kRows) {
        if (IsFieldRead(row.Field, useGivenLoads))
            order.Fields[order.Count++] = row.Field;
    }
    return order;
}

// The normative load is read before the design load, the reverse of the presence check.
TFieldOrder ConversionOrder(bool useGivenLoads)
{
    TFieldOrder order = CheckOrder(useGivenLoads);
    if (useGivenLoads) {
        // Both searches are sure to succeed, because the two load fields have mode Given and
        // CheckOrder has just included them. Were either row given another mode, find could return
        // last and the swap would touch an entry past the count.
        auto *const last = order.Fields + order.Count;
        std::iter_swap(std::find(order.Fields, last, ifGivenDesign),
                       std::find(order.Fields, last, ifGivenNormative));
    }
    return order;
}

// The span points into order and copies nothing, so order must outlive it; a temporary would leave
// it dangling.
std::span<const TInputField> Fields(const TFieldOrder &order)
{
    return { order.Fields, order.Count };
}

} // namespace

const TInputFieldRow &InputFieldRow(TInputField field)
{
    return kRows[field];
}

bool IsFieldRead(TInputField field, bool useGivenLoads)
{
    switch (kRows[field].Mode) {
    case Both:
        return true;
    case Computed:
        return !useGivenLoads;
    case Given:
        return useGivenLoads;
    }
    return false;
}

std::span<const TInputField> FieldsInCheckOrder(bool useGivenLoads)
{
    // Built once on the first call and kept for the life of the program, which is what keeps the
    // returned spans valid.
    static const TFieldOrder computed = CheckOrder(false);
    static const TFieldOrder given = CheckOrder(true);
    return Fields(useGivenLoads ? given : computed);
}

std::span<const TInputField> FieldsInConversionOrder(bool useGivenLoads)
{
    static const TFieldOrder computed = ConversionOrder(false);
    static const TFieldOrder given = ConversionOrder(true);
    return Fields(useGivenLoads ? given : computed);
}

// Table texts are written with a point, which is replaced here so that StrToFloat can read the
// text back with the same separator: "1.6" becomes "1,6" for a comma.
std::string InitialFieldText(TInputField field, char decimalSeparator)
{
    std::string text = kRows[field].InitialText;
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

const std::string &FieldText(const TRafterInput &input, TInputField field)
{
    return input.*kRows[field].Text;
}

std::string &FieldText(TRafterInput &input, TInputField field)
{
    return input.*kRows[field].Text;
}

// Compares the texts as typed, not their numbers, so "50" and "50.0" count as different. Fields
// that the current mode does not read are compared too.
bool SameInput(const TRafterInput &left, const TRafterInput &right)
{
    for (int index = 0; index < kInputFieldCount; ++index) {
        const auto field = static_cast<TInputField>(index);
        if (FieldText(left, field) != FieldText(right, field))
            return false;
    }
    return left.UseGivenLoads == right.UseGivenLoads && left.GradeText == right.GradeText;
}

std::optional<TMissingField> ValidateInput(const TRafterInput &input)
{
    for (const TInputField field : FieldsInCheckOrder(input.UseGivenLoads)) {
        // Only a text of no characters is missing. One made of blanks passes here and fails later
        // in StrToFloat as a ConvertError.
        if (FieldText(input, field).empty())
            return TMissingField{ kRows[field].MissingMessage, field };
    }
    return std::nullopt;
}

// Fields flagged as millimetres are scaled to metres, so "150" for the rafter height gives 0.15;
// the others keep the entered unit.
float ReadFieldNumber(TInputField field, const std::string &text, char decimalSeparator)
{
    const Extended value = StrToFloat(text, decimalSeparator);
    // The product is formed in extended and rounded once, when it is stored; keep as written.
    return StoreSingle(kRows[field].Millimetres ? value * kMillimetre : value);
}

// Stops at the first text that fails, so no partly filled record reaches the caller. Numbers the
// mode does not read keep the values TRafterParameters is constructed with.
TRafterParameters ParseInput(const TRafterInput &input, char decimalSeparator)
{
    TRafterParameters p;
    for (const TInputField field : FieldsInConversionOrder(input.UseGivenLoads)) {
        const TInputFieldRow &row = kRows[field];
        try {
            p.*row.Value = ReadFieldNumber(field, input.*row.Text, decimalSeparator);
        } catch (ECalcError &error) {
            // Whether it is no number or one too large for a single, this text alone is the cause.
            error.MarkStep(TCalcStep::ReadNumber);
            error.MarkFields({ field });
            error.MarkText(input.*row.Text, decimalSeparator);
            throw;
        }
    }
    p.UseGivenLoads = input.UseGivenLoads;
    p.GradeText = input.GradeText;
    return p;
}
