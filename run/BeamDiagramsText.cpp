/*
 * Turns the values of TBeamDiagrams into Russian text: short labels for pictures and a full
 * description in sentences. Forces, moments and deflections pass through one chain, in which a
 * text function picks the unit and the default decimals and TDiagramNumbers::Number picks the
 * format. The description's line builders pass only a separator character, which converts to a
 * TDiagramNumbers without working decimals, so DescribeBeamDiagrams writes the report's format.
 * Two more functions word why diagrams are missing.
 */
#include "run/BeamDiagramsText.h"

#include "calc/NumberFormat.h"
#include "calc/SectionCheck.h"
#include "run/QuantityWording.h"
#include "run/RunWording.h"
#include "run/WorkedNumber.h"

#include <algorithm>
#include <cmath>

// The presence of WorkingDecimals, not its content, chooses the format: even an empty map gives
// the document's plain digits. A quantity found in the map takes its decimals from there and
// digits is ignored; one that is not found falls back to digits.
std::string TDiagramNumbers::Number(TQuantity quantity, Extended value, int digits) const
{
    if (!WorkingDecimals)
        return ShownNumber(value, digits, Separator);
    const auto found = WorkingDecimals->find(quantity);
    return WorkedNumber(value, found == WorkingDecimals->end() ? digits : found->second, Separator);
}

namespace {

// The report's decimals; lengths get a second one, as a drawing gives centimetres.
constexpr int kDigits = 1;
constexpr int kLengthDigits = 2;

// A number as numbers write it, with its quantity's unit after a blank.
std::string WithUnit(Extended value, int digits, TQuantity quantity, const TDiagramNumbers &numbers)
{
    return numbers.Number(quantity, value, digits) + " " + QuantityWords(quantity).Unit;
}

// "L/200": how the pictures and the lines name a span's allowable deflection.
std::string LimitName()
{
    return "L/" + std::to_string(kDeflectionLimitDivisor);
}

// The number loses its sign, so the words in brackets are all that tells a support that holds
// down: -12.5 is written as 12,5 кг with the note, while zero and positive values get none.
std::string ReactionItem(const char *support, float reaction, char separator)
{
    std::string item = std::string(support) + " " + ForceText(std::fabs(reaction), separator);
    if (reaction < 0)
        item += " (удерживает ногу от отрыва)";
    return item;
}

// Shared by the reactions and the vertical loads, so a negative value gets the same note about
// holding down in both lines.
std::string SupportItems(const TSupportReactions &reactions, char separator)
{
    return ReactionItem("крайняя опора пролета А", reactions.OuterA, separator) + ", "
            + ReactionItem("средняя опора", reactions.Middle, separator) + ", "
            + ReactionItem("крайняя опора пролета В", reactions.OuterB, separator);
}

std::string ReactionsLine(const char *load, const TSupportReactions &reactions, char separator)
{
    return std::string(QuantityWords(TQuantity::Reaction).Caption) + " от " + load
            + " нагрузки: " + SupportItems(reactions, separator) + ".";
}

std::string VerticalLoadsLine(const char *load, const TSupportReactions &loads, char separator)
{
    return std::string(QuantityWords(TQuantity::VerticalLoad).Caption) + " от " + load
            + " нагрузки: " + SupportItems(loads, separator) + "; всего "
            + ForceText(loads.Total, separator) + ".";
}

std::string SpanLengthsLine(const TBeamDiagrams &diagrams, char separator)
{
    return "Длины пролетов по скату (по оси ноги): А " + LengthText(diagrams.LengthA, separator)
            + " (по горизонтали " + LengthText(diagrams.HorizontalA, separator) + "), В "
            + LengthText(diagrams.LengthB, separator) + " (по горизонтали "
            + LengthText(diagrams.HorizontalB, separator) + ").";
}

// A shear's sign follows from the reactions for a load that pushes the rafter down; a face whose
// shear has the other sign is named, as the reactions line names a support that holds down.
std::string ShearItem(const std::string &face, float shear, bool usuallyPositive, char separator)
{
    std::string item = face + " " + ForceText(std::fabs(shear), separator);
    // Zero has no direction and must be left out first: with usuallyPositive true, a shear of 0
    // would fail shear > 0 and be called reversed.
    if (shear != 0 && (shear > 0) != usuallyPositive)
        item += " (обратного знака)";
    return item;
}

// The expected signs alternate along the rafter from the outer support of span A to that of span
// B: plus, minus, plus, minus. Each flag belongs to its face, so swapping two would mark ordinary
// shears as reversed.
std::string ShearLine(const TBeamDiagrams &diagrams, char separator)
{
    return QuantityWords(TQuantity::Shear).Caption + std::string(": ")
            + ShearItem("у крайней опоры пролета А", diagrams.SpanA.OuterShear, true, separator)
            + ", "
            + ShearItem("у средней опоры со стороны пролета А", diagrams.SpanA.MiddleShear, false,
                        separator)
            + " и " + ShearItem("со стороны пролета В", diagrams.SpanB.MiddleShear, true, separator)
            + ", "
            + ShearItem("у крайней опоры пролета В", diagrams.SpanB.OuterShear, false, separator)
            + ".";
}

std::string SupportMomentLine(const TBeamDiagrams &diagrams, char separator)
{
    const TDiagramExtreme &moment = diagrams.SupportMoment;
    std::string line = "Изгибающий момент над средней опорой "
            + MomentText(moment.Magnitude, separator);
    // The sign is read from Value because the text above shows Magnitude. A moment of exactly zero
    // stretches neither side, so no fibres are named.
    if (moment.Value < 0)
        line += ", растянуты верхние волокна";
    else if (moment.Value > 0)
        line += ", растянуты нижние волокна";
    return line + ".";
}

std::string SpanMomentLine(const char *name, const TSpanDiagram &span, char separator)
{
    std::string line = std::string(name) + ": ";
    const TDiagramExtreme &maximum = span.MomentMaximum;
    // Only a positive moment stretches the lower fibres. Without one there is no place to name, so
    // the line gives neither a number nor a distance.
    if (maximum.Value > 0) {
        line += "наибольший момент в пролете " + MomentText(maximum.Magnitude, separator)
                + " на расстоянии " + LengthText(maximum.X, separator) + " от крайней опоры";
    } else {
        line += "нижние волокна нигде не растянуты";
    }
    return line + ".";
}

std::string SpanDeflectionLine(const char *name, const TSpanDiagram &span, char separator)
{
    const TDiagramExtreme &extreme = span.DeflectionExtreme;
    // The analysis signs a deflection along the load negative: downwards in the picture.
    std::string line = std::string(name) + ": ";
    // Zero falls into the second branch and is called прогиб without a direction; only a negative
    // value adds вниз.
    if (extreme.Value > 0)
        line += "выгиб вверх " + DeflectionText(extreme.Magnitude, separator);
    else
        line += "прогиб " + DeflectionText(extreme.Magnitude, separator)
                + (extreme.Value < 0 ? " вниз" : "");
    line += " на расстоянии " + LengthText(extreme.X, separator)
            + " от крайней опоры; допустимый прогиб "
            + DeflectionText(span.AllowableDeflectionMm, separator) + " (" + LimitName() + ").";
    if (span.Governs)
        line += " Этот прогиб приведен в отчете.";
    return line;
}

} // namespace

// Every force is looked up as Reaction, the shears and vertical loads included, so an entry for
// that quantity would change the decimals of them all. WorkCalculation gives none, so its map
// leaves forces at one decimal.
std::string ForceText(Extended kilograms, const TDiagramNumbers &numbers)
{
    return WithUnit(kilograms, kDigits, TQuantity::Reaction, numbers);
}

// All moments share the entry of DesignSupportMoment: if the working settled on two decimals for
// it, a span's moment in the document gets two as well.
std::string MomentText(Extended kilogramMetres, const TDiagramNumbers &numbers)
{
    return WithUnit(kilogramMetres, kDigits, TQuantity::DesignSupportMoment, numbers);
}

std::string DeflectionText(Extended millimetres, const TDiagramNumbers &numbers)
{
    return WithUnit(millimetres, kDigits, TQuantity::Deflection, numbers);
}

// With working decimals set, this bypasses the map and writes the metres with their shortest
// decimals. That suits a typed horizontal span; a length along the slope goes through
// SpanAlongSlopeText, which does use the map.
std::string LengthText(Extended metres, const TDiagramNumbers &numbers)
{
    // A horizontal span is typed: the document writes it with the fewest decimals, as typed.
    if (numbers.WorkingDecimals)
        return WorkedNumber(metres, ShortestDecimals(static_cast<float>(metres)), numbers.Separator)
                + " " + QuantityWords(TQuantity::LengthA).Unit;
    return WithUnit(metres, kLengthDigits, TQuantity::LengthA, numbers);
}

std::string SpanAlongSlopeText(int span, Extended metres, const TDiagramNumbers &numbers)
{
    // The working may settle on different decimals for the two lengths, so each span looks up its
    // own quantity. The span must be 0 or 1, as it also indexes kSpanNames.
    const TQuantity length = span == 0 ? TQuantity::LengthA : TQuantity::LengthB;
    return std::string(kSpanNames[span]) + ": " + WithUnit(metres, kLengthDigits, length, numbers)
            + " по скату";
}

std::string SlopeAngleText(float degrees, char decimalSeparator)
{
    // No more decimals than the shown precision leaves after the whole degrees.
    int whole = 1;
    // Counts the digits before the separator: for 22.5 the loop passes 10 and stops at 100, so
    // whole is 2. With a precision of seven that leaves five decimals, and the shortest text needs
    // one, giving 22,5. The bound on whole keeps the remaining decimals from going negative and
    // ends the loop for an infinite angle.
    for (Extended tens = 10; std::fabs(Extended(degrees)) >= tens && whole < kShownPrecision;
         tens *= 10)
        ++whole;
    const int digits = std::min(ShortestDecimals(degrees), std::min(6, kShownPrecision - whole));
    return "α = " + ShownNumber(degrees, digits, decimalSeparator) + "°";
}

// Looked up as AllowableDeflection, apart from the deflection it is compared with, so the two may
// show different decimals in the document.
std::string LimitText(Extended millimetres, const TDiagramNumbers &numbers)
{
    return LimitName() + " = "
            + WithUnit(millimetres, kDigits, TQuantity::AllowableDeflection, numbers);
}

std::vector<TDiagramTextLine> DescribeBeamDiagrams(const TBeamDiagrams &diagrams,
                                                   char decimalSeparator)
{
    const char sep = decimalSeparator;
    std::vector<TDiagramTextLine> lines;
    lines.push_back({ SpanLengthsLine(diagrams, sep), std::nullopt });
    lines.push_back({ ReactionsLine("расчетной", diagrams.DesignReactions, sep), std::nullopt });
    lines.push_back(
            { ReactionsLine("нормативной", diagrams.NormativeReactions, sep), std::nullopt });
    lines.push_back(
            { VerticalLoadsLine("расчетной", diagrams.DesignVerticalLoads, sep), std::nullopt });
    lines.push_back({ VerticalLoadsLine("нормативной", diagrams.NormativeVerticalLoads, sep),
                      std::nullopt });
    lines.push_back({ kVerticalLoadsAssumption, std::nullopt });
    // Only this line and the two deflection lines carry a colour; the others pass nullopt because
    // no check judges them.
    lines.push_back({ SupportMomentLine(diagrams, sep), diagrams.SupportMomentColour });
    // The order must match kSpanNames, since one index picks both the name and the span.
    const TSpanDiagram *spans[] = { &diagrams.SpanA, &diagrams.SpanB };
    for (int i = 0; i < 2; ++i)
        lines.push_back({ SpanMomentLine(kSpanNames[i], *spans[i], sep), std::nullopt });
    lines.push_back({ ShearLine(diagrams, sep), std::nullopt });
    for (int i = 0; i < 2; ++i) {
        lines.push_back(
                { SpanDeflectionLine(kSpanNames[i], *spans[i], sep), spans[i]->DeflectionColour });
    }
    return lines;
}

std::string CannotDrawDiagramsText(const ECalcError &error)
{
    // This wording stands for InvalidOp and ConvertError, which leave it unchanged. The switch has
    // no default label, so a kind added later would also get it until it has its own case.
    const char *reason = "при их построении встретилась недопустимая операция";
    switch (error.Kind()) {
    case TErrorKind::Overflow:
        reason = "их значения выходят за пределы чисел, с которыми работает расчет";
        break;
    case TErrorKind::ZeroDivide:
        reason = "при их построении встретилось деление на ноль";
        break;
    case TErrorKind::InvalidOp:
    case TErrorKind::ConvertError:
        break;
    }
    return std::string("Эпюры этого расчета построить нельзя: ") + reason + " (" + error.Message()
            + ").";
}

std::string ShortSpanDiagramsText(const EShortSpan &error)
{
    // Any span other than B is worded as A, so SpanWords is asked only about these two.
    const char *span = SpanWords(error.Span() == TBeamSpan::B ? TBeamSpan::B : TBeamSpan::A).InText;
    // Rounded, not cut: a limit stored in metres can come out a hair under a whole number of
    // millimetres, and 0.9999 would be cut to 0.
    const long millimetres = std::lround(kShortestDrawnSpan * 1000);
    return std::string("Эпюры этого расчета построить нельзя: ") + span + " короче "
            + std::to_string(millimetres) + " мм по скату, на рисунке он сливается с опорой.";
}
