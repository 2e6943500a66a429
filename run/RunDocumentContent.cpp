/*
 * Turns the record of a finished run into the content of its document: titles, tables of
 * ready-formatted text, verdict marks, the working, assumptions and signature lines.
 * ComposeRunDocument drives it and calls one builder per table. The working is composed first,
 * because the decimals it settles on go into the TNumbers object that the later builders share;
 * that is how a quantity reads the same in a table and in a step. Captions and units come from the
 * shared wording tables. Parts the run did not produce, such as diagrams, safe ranges or a bill,
 * leave their table without rows or their field unset. The last two functions make the moment text
 * that is passed in as the document's date.
 */
#include "run/RunDocumentContent.h"

#include "calc/Loads.h"
#include "calc/NumberFormat.h"
#include "calc/SectionCheck.h"
#include "run/BeamDiagramsText.h"
#include "run/DocumentDigits.h"
#include "run/QuantityWording.h"
#include "run/RunWording.h"
#include "run/SafeRangeWording.h"
#include "run/WorkedNumber.h"

#include "rafterfile/RafterFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>
#include <variant>

#ifndef MORVALET_VERSION
#error "MORVALET_VERSION names the program's version"
#endif

namespace {

// The caption and the unit of a quantity, as the tables write them.
const char *Caption(TQuantity quantity)
{
    return QuantityWords(quantity).Caption;
}

// The wording tables keep units in plain letters, so each unit taken from them for a table passes
// through here: "см3" becomes "см³", and a pure number's empty unit stays empty.
std::string Unit(TQuantity quantity)
{
    return TypesetUnit(QuantityWords(quantity).Unit);
}

// The document's numbers: a quantity the working shows with the decimals the working settled on,
// so that a table, a step and a picture read alike; any other with its table's decimals.
class TNumbers
{
public:
    // Takes the numbers by value and moves them in, so the object owns its decimals and does not
    // depend on the working they came from.
    explicit TNumbers(TDiagramNumbers numbers) : numbers_(std::move(numbers)) { }

    // For values without a quantity's settled decimals, such as reactions at single supports:
    // digits applies as given. The number of arguments picks between the two overloads.
    std::string operator()(Extended value, int digits) const
    {
        return WorkedNumber(value, digits, numbers_.Separator);
    }

    // A constant of the calculation, as the working writes it.
    std::string Constant(Extended value) const { return ConstantText(value, numbers_.Separator); }

    // Here digits is only the fallback for a quantity the working does not show. Passing the wrong
    // quantity would therefore print the value with another quantity's decimals.
    std::string operator()(TQuantity quantity, Extended value, int digits) const
    {
        return numbers_.Number(quantity, value, digits);
    }

    // Lends the same numbers to the texts of the scheme and diagrams, so that these use the
    // decimals and separator of the tables. The reference lives as long as this object.
    const TDiagramNumbers &Diagrams() const { return numbers_; }

private:
    TDiagramNumbers numbers_;
};

// Lists what the user entered, as text and not as parsed numbers, so the table repeats the input
// in its own notation.
TDocumentTable InputsTable(const TRafterInput &input)
{
    TDocumentTable table{ "Исходные данные", {}, {} };
    // The cast needs the field enumerators to run from 0 to kInputFieldCount - 1 without gaps;
    // their order is the order of the rows.
    for (int index = 0; index < kInputFieldCount; ++index) {
        const auto field = static_cast<TInputField>(index);
        // Fields that the chosen load mode does not read are left out, since their text had no
        // part in the result.
        if (!IsFieldRead(field, input.UseGivenLoads))
            continue;
        const TFieldCaption &caption = FieldCaption(field);
        table.Rows.push_back({ caption.DocumentCaption, TypedText(FieldText(input, field)),
                               TypesetUnit(caption.Unit) });
    }
    // States the load mode in words, which also tells the reader why some fields are absent above.
    table.Rows.push_back({ "Нагрузки",
                           input.UseGivenLoads ? "заданы: q(расч), q(норм)" : "по составу кровли",
                           "" });
    table.Rows.push_back({ "Сорт древесины", input.GradeText, "" });
    return table;
}

// Has two shapes: three cells per row and no header for given loads, four cells under a header for
// collected ones. The widths of header and rows must be changed together.
TDocumentTable LoadsTable(const TRafterInput &input, const TLoadSet &loads, const TNumbers &number)
{
    if (input.UseGivenLoads) {
        // Named as the window's fields the two loads were typed in.
        const auto given = [&number](TQuantity quantity, TInputField field, float value) {
            // The caption says which load it is, and the field's document caption after it ties
            // the row to the input it came from.
            return std::vector<std::string>{ std::string(Caption(quantity)) + " "
                                                     + FieldCaption(field).DocumentCaption,
                                             number(quantity, value, kLoadDigits), Unit(quantity) };
        };
        return { "Нагрузки на стропильную ногу (заданы)",
                 {},
                 { given(TQuantity::DesignLoad, ifGivenDesign, loads.DesignLoad),
                   given(TQuantity::NormativeLoad, ifGivenNormative, loads.NormativeLoad) } };
    }
    using enum TQuantity;
    // Normative and design values are separate quantities, so each looks up its own decimals. The
    // caption is passed apart from them because the last row says "Итого" instead of the
    // quantity's caption.
    const auto row = [&number](TQuantity normative, const char *caption, float normativeValue,
                               std::string factor, TQuantity design, float designValue) {
        return std::vector<std::string>{ caption, number(normative, normativeValue, kLoadDigits),
                                         std::move(factor),
                                         number(design, designValue, kLoadDigits) };
    };
    // One unit serves both number columns: all the loads listed here are in kg per metre in the
    // wording table.
    const std::string unit = Unit(DesignLoad);
    // The dead loads' factor is the calculation's own, as the working writes it; the snow's is
    // the text the run read.
    const std::string dead = number.Constant(kDeadLoadFactor);
    const std::string snow = TypedText(ShownText(FieldText(input, ifSnowFactor)));
    // The total's factor cell is empty: it sums loads multiplied by different factors, so no
    // single γf leads from its normative to its design value.
    return { "Нагрузки на стропильную ногу, на 1 м горизонтальной проекции",
             { "Нагрузка", "Нормативная, " + unit, "γf", "Расчетная, " + unit },
             { row(NormativeRafterLoad, Caption(NormativeRafterLoad), loads.NormativeRafter, dead,
                   DesignRafterLoad, loads.DesignRafter),
               row(NormativeBattenLoad, Caption(NormativeBattenLoad), loads.NormativeBattens, dead,
                   DesignBattenLoad, loads.DesignBattens),
               row(NormativeRoofingLoad, Caption(NormativeRoofingLoad), loads.NormativeRoofing,
                   dead, DesignRoofingLoad, loads.DesignRoofing),
               row(NormativeSnowLoad, Caption(NormativeSnowLoad), loads.NormativeSnow, snow,
                   DesignSnowLoad, loads.DesignSnow),
               row(NormativeLoad, "Итого", loads.NormativeLoad, "", DesignLoad,
                   loads.DesignLoad) } };
}

// Shows the intermediate values between the snow input and the snow load per metre.
TDocumentTable SnowTable(const TRafterInput &input, const TLoadSet &loads, const TNumbers &number)
{
    TDocumentTable table{ "Снеговая нагрузка", {}, {} };
    // With given loads no snow is collected, so the table keeps its title and has no rows.
    if (input.UseGivenLoads)
        return table;
    table.Rows = {
        { Caption(TQuantity::SnowCoefficient),
          number(TQuantity::SnowCoefficient, loads.SnowCoefficient, kCoefficientDigits),
          Unit(TQuantity::SnowCoefficient) },
        { Caption(TQuantity::EffectiveSnowLoad),
          number(TQuantity::EffectiveSnowLoad, loads.EffectiveSnowLoad, kLoadDigits),
          Unit(TQuantity::EffectiveSnowLoad) },
        { "cos угла наклона", number(TQuantity::SlopeCosine, loads.CosSlope, kCosDigits), "" },
    };
    return table;
}

// Combines two results: spans, loads and moments come from the beam, the deflection from the
// section check.
TDocumentTable BeamTable(const TBeamResult &beam, const TSectionCheck &check,
                         const TNumbers &number)
{
    const auto row = [&number](TQuantity quantity, float value, int digits) {
        return std::vector<std::string>{ Caption(quantity), number(quantity, value, digits),
                                         Unit(quantity) };
    };
    // The order of the last three rows carries meaning: "этого пролета" in the captions of length
    // and deflection refers to the span named in the row just before them.
    return { "Балка на трех опорах",
             {},
             { row(TQuantity::LengthA, beam.LengthA, kLengthDigits),
               row(TQuantity::LengthB, beam.LengthB, kLengthDigits),
               row(TQuantity::DesignPerpLoad, beam.DesignPerpLoad, kLoadDigits),
               row(TQuantity::NormativePerpLoad, beam.NormativePerpLoad, kLoadDigits),
               row(TQuantity::DesignSupportMoment, beam.DesignSupportMoment, kReportDigits),
               row(TQuantity::NormativeSupportMoment, beam.NormativeSupportMoment, kReportDigits),
               { "Пролет с наибольшим прогибом", SpanWords(beam.GoverningSpan).InText, "" },
               row(TQuantity::GoverningLengthMm, beam.GoverningSpanMm, kReportDigits),
               { std::string(Caption(TQuantity::Deflection)) + " этого пролета",
                 number(TQuantity::Deflection, check.DeflectionMm, kReportDigits),
                 Unit(TQuantity::Deflection) } } };
}

// The signs are kept, because a negative reaction means uplift, as the title explains. The cells
// must follow the header: outer support A, middle, outer support B.
TDocumentTable ReactionsTable(const std::optional<TBeamDiagrams> &diagrams, const TNumbers &number)
{
    TDocumentTable table{ std::string(Caption(TQuantity::Reaction)) + ", "
                                  + Unit(TQuantity::Reaction)
                                  + " (минус — опора удерживает ногу от отрыва)",
                          { "Нагрузка", "Крайняя опора А", "Средняя опора", "Крайняя опора В" },
                          {} };
    // Without diagrams there are no reactions to show; title and header are already set, only the
    // rows are missing.
    if (!diagrams)
        return table;
    // Takes a whole set of reactions, so the design and the normative row cannot differ in cell
    // order.
    const auto row = [&number](const char *caption, const TSupportReactions &reactions) {
        return std::vector<std::string>{ caption, number(reactions.OuterA, kReportDigits),
                                         number(reactions.Middle, kReportDigits),
                                         number(reactions.OuterB, kReportDigits) };
    };
    table.Rows = { row("Расчетная", diagrams->DesignReactions),
                   row("Нормативная", diagrams->NormativeReactions) };
    return table;
}

// Same layout as the reactions with a total added, which is taken from the result and not summed
// from the rounded cells. The printed loads can therefore differ from it in the last decimal.
TDocumentTable VerticalLoadsTable(const std::optional<TBeamDiagrams> &diagrams,
                                  const TNumbers &number)
{
    TDocumentTable table{ std::string(Caption(TQuantity::VerticalLoad)) + " (реакция / cos α), "
                                  + Unit(TQuantity::VerticalLoad),
                          { "Нагрузка", "Крайняя опора А", "Средняя опора", "Крайняя опора В",
                            "Всего" },
                          {},
                          "Опоры приняты воспринимающими только вертикальные силы, без распора: по "
                          "этим нагрузкам подбирают мауэрлат, прогон или стойку." };
    // The note about thrust is already in the table at this point, so it is present even when the
    // rows are not.
    if (!diagrams)
        return table;
    const auto row = [&number](const char *caption, const TSupportReactions &loads) {
        return std::vector<std::string>{ caption, number(loads.OuterA, kReportDigits),
                                         number(loads.Middle, kReportDigits),
                                         number(loads.OuterB, kReportDigits),
                                         number(loads.Total, kReportDigits) };
    };
    table.Rows = { row("Расчетная", diagrams->DesignVerticalLoads),
                   row("Нормативная", diagrams->NormativeVerticalLoads) };
    return table;
}

// Four columns for three supports: the shear force jumps at the middle support by its reaction, so
// it has one value on each side. Only the design load has a row, as the caption says.
TDocumentTable ShearTable(const std::optional<TBeamDiagrams> &diagrams, const TNumbers &number)
{
    TDocumentTable table{ std::string(Caption(TQuantity::Shear)) + ", " + Unit(TQuantity::Shear)
                                  + " (по модулю)",
                          { "Нагрузка", "Крайняя опора А", "Средняя, сторона А",
                            "Средняя, сторона В", "Крайняя опора В" },
                          {} };
    if (!diagrams)
        return table;
    // Drops the sign, which the title announces with "по модулю". The sign depends on the
    // convention and the side of the support.
    const auto magnitude = [&number](float shear) {
        return number(std::fabs(shear), kReportDigits);
    };
    // Runs along the rafter from A to B, so span B is read in reverse: its middle end first, then
    // its outer end.
    table.Rows = { { "Расчетная", magnitude(diagrams->SpanA.OuterShear),
                     magnitude(diagrams->SpanA.MiddleShear), magnitude(diagrams->SpanB.MiddleShear),
                     magnitude(diagrams->SpanB.OuterShear) } };
    return table;
}

// Starts with three rows about the section itself, then appends the rows each check brings. A new
// check row is added in the wording tables and needs no change here.
TDocumentTable SectionTable(const TSectionCheck &check, const TNumbers &number)
{
    // The caption is a parameter because many rows extend the plain caption with a symbol or a
    // formula.
    const auto row = [&number](std::string caption, TQuantity quantity, Extended value,
                               int digits) {
        return std::vector<std::string>{ std::move(caption), number(quantity, value, digits),
                                         Unit(quantity) };
    };
    using enum TQuantity;
    // The first row is built by hand: width by height is a text of two numbers, which row cannot
    // format.
    TDocumentTable table{
        "Проверка сечения",
        {},
        { { CaptionWithSymbol(Section), SectionText(check.WidthMm, check.HeightMm), Unit(Section) },
          row(CaptionWithSymbol(SectionModulus), SectionModulus, check.SectionModulus,
              kReportDigits),
          row(CaptionWithSymbol(Inertia), Inertia, check.Inertia, kReportDigits) }
    };
    // Then each check's own rows; a row with no number for a failing check says why instead.
    for (const TSectionCheckKind kind : kSectionChecks) {
        for (const TSectionTableRow &line : SectionCheckWords(kind).TableRows) {
            // The test comes before Value is called, so for a section that fails in strength the
            // reserve is not computed at all; the row says "нет: σ не меньше fmd" and has no unit.
            if (line.Missing && !CheckPasses(check, kind))
                table.Rows.push_back({ line.Caption(), line.Missing(), "" });
            else
                table.Rows.push_back(
                        row(line.Caption(), line.Quantity, line.Value(check), line.Digits));
        }
    }
    return table;
}

// The row of one safe range: what limits it goes into the caption, so that the value stays short.
std::vector<std::string> SafeRangeRow(const TSafeRange &range, TRangeQuantity quantity,
                                      char separator)
{
    // The words give both the name in the caption and the unit, so one function serves the span
    // and the rafter spacing.
    const TRangeQuantityWords &words = RangeQuantityWords(quantity);
    std::string text = std::string("Безопасный ") + words.Name;
    if (HasSafeRange(range))
        text += " (ограничивает: " + RangeLimitWords(range) + ")";
    // «нет» and «не применяется» are words, not lengths: no unit beside them.
    return { std::move(text), SafeRangeText(range, quantity, separator),
             HasSafeRange(range) ? words.Unit : "" };
}

// Each report line with the mark of the verdict it states.
std::vector<TDocumentVerdictLine> VerdictLines(const std::vector<TReportLine> &lines,
                                               const TSectionCheck &check)
{
    // One entry per report line in the same order. The mark is decided from the section check, not
    // by reading the line's wording, and a line that states no verdict keeps an empty mark.
    std::vector<TDocumentVerdictLine> verdicts;
    verdicts.reserve(lines.size());
    for (const TReportLine &line : lines) {
        std::string mark;
        if (line.Verdict != TLineVerdict::None)
            mark = LinePasses(line, check) ? kPassMark : kFailMark;
        verdicts.push_back({ line, std::move(mark) });
    }
    return verdicts;
}

// Why a step of the working reads "≈": said only where one does.
constexpr const char *kApproximateStepsNote
        = "Знак «≈» в ходе расчета: программа вычисляет с числами одинарной точности (около семи "
          "значащих цифр), и пересчет по показанным цифрам дает близкое, но не то же число; "
          "показан результат программы, с которым выполнены следующие шаги.";

// The fixed values quoted are the calculation's own constants, each written as the working writes
// it: the shortest text of its double.
std::vector<std::string> Assumptions(const TNumbers &number)
{
    // Writes a constant in its shortest exact form, without rounding to a table's decimals, so
    // that the reader can repeat the calculation with it.
    const auto constant = [&number](Extended value) { return number.Constant(value); };
    // Prints whole degrees, so a limit angle with a fraction would be quoted rounded; such a
    // constant would need decimals here.
    const auto degrees = [&number](float value) { return number(value, 0) + "°"; };
    return {
        "Древесина: сопротивление изгибу по сорту и размерам сечения, kmod = "
                + constant(kModification) + ", E = " + number(kElasticModulus / kModification, 0)
                + " МПа · kmod = " + constant(kElasticModulus) + " МПа, плотность "
                + constant(kTimberDensity) + " " + TypesetUnit("кг/м3") + "; 1 кг·м принят равным "
                + constant(kStressPerMoment) + " Н·м.",
        "Угол наклона переведен в радианы с множителем " + constant(kAngleFactor) + " / "
                + std::to_string(kDegreesPerHalfTurn)
                + " (а не π / 180): так вычислен cos α, и так его можно пересчитать.",
        "Снег (при сборе нагрузок): вводится нормативная снеговая нагрузка, расчетная — она же, "
        "умноженная на введенный коэффициент γf; коэффициент μ = 1 при уклоне до "
                + degrees(kSnowFullUpTo) + ", убывает линейно до 0 при " + degrees(kSnowNoneFrom)
                + " и равен 0 при большем уклоне; при уклоне от " + degrees(kSnowBandFrom) + " до "
                + degrees(kSnowBandTo) + " снеговая нагрузка умножается на "
                + constant(kSnowBandFactor) + " (неравномерное распределение снега).",
        "Нога рассчитана как наклонная неразрезная балка на трех опорах под равномерной "
        "нагрузкой; прогиб — наибольший в пролетах от нормативной нагрузки, допустимый — пролет/"
                + std::to_string(kDeflectionLimitDivisor) + ".",
        "Опоры приняты воспринимающими только вертикальные силы, без распора: вертикальные "
        "нагрузки на опоры равны опорным реакциям, деленным на cos α.",
        "Прочность проверена только по изгибу над средней опорой. Не проверены: изгиб в "
        "пролетах, скалывание, смятие на опорах, устойчивость, узлы и крепления. Не учтены "
        "ветровая нагрузка и продольная сила в ноге; эпюра поперечных сил показывает силы, а не "
        "проверку.",
    };
}

// Collects the project details that are filled in. Each row of kProjectDetailRows names a member
// of the project by pointer, so captions and order are set in that table and empty texts produce
// no line.
std::vector<TDocumentDetail> Details(const TProjectDetails &project)
{
    std::vector<TDocumentDetail> details;
    for (const TProjectDetailRow &row : kProjectDetailRows)
        if (const std::string &text = project.*row.Text; !text.empty())
            details.push_back({ row.Caption, text });
    return details;
}

// The line to write on by hand, shared by the author's signature, a missing author's name and the
// checker's line.
constexpr const char *kSignatureBlank = "____________";

// Returns the line in three parts, before the name, the name and after it, so that the name stays
// separate from the fixed text. The moment must have a blank between date and time; one without a
// blank is taken whole, and an empty one leaves the date empty.
TDocumentSignature Signature(const TProjectDetails &project, const std::string &moment)
{
    // The day the document is made: the moment's date, without its time.
    const std::string date = moment.substr(0, moment.find(' '));
    // An author who is not given becomes a blank to fill in by hand, so the line keeps its shape.
    return { std::string("Расчет выполнил: ") + kSignatureBlank + " / ",
             project.Author.empty() ? kSignatureBlank : project.Author, " / " + date };
}

// The bill of materials as a table: the rafters, the battens (none in given-loads mode), the total;
// the cost column only when some kind is priced. Numbers with the bill's shown decimals.
TDocumentTable BillTable(const TBillOutcome &outcome, char separator)
{
    // Header and rows stay empty until it is known that there is a bill.
    TDocumentTable table{ "Ведомость материалов", {}, {} };
    // A refused bill is still shown as a table: its title with the reason as the note, and no
    // header or rows.
    if (const auto *refusal = std::get_if<TBillRefusal>(&outcome)) {
        table.Note = BillRefusalLine(refusal->Reason);
        return table;
    }
    // Reached only when the outcome is no refusal; std::get would throw if the variant held
    // something else.
    const TBill &bill = std::get<TBill>(outcome);
    const auto metres = [separator](float value) {
        return ShownNumber(value, kBillMetreDigits, separator);
    };
    const auto volume = [separator](float value) {
        return ShownNumber(value, kBillVolumeDigits, separator);
    };
    // A missing price is a dash, while a cost of zero is printed as 0: the two mean different
    // things.
    const auto cost = [](const std::optional<std::int64_t> &roubles) {
        return roubles ? std::to_string(*roubles) : std::string("—");
    };
    // Tests whether a cost is present, not how large it is. One priced kind is enough for the
    // column, and the other kind then shows a dash in it.
    const bool priced = bill.Rafters.Cost || (bill.Battens && bill.Battens->Cost);
    // Six columns, or seven with the cost. Each row below must have the same number of cells,
    // which is why every row repeats the test of priced.
    table.Header = { "Вид", "Длины, м", "Количество", "Досок", "Чистый, м³", "К покупке, м³" };
    if (priced)
        table.Header.push_back("Стоимость, руб.");

    // Every rafter may consist of several pieces; their lengths are joined with plus signs, so
    // pieces of 4.5 m and 3.2 m stand as two lengths with " + " between them. The quantity beside
    // them is the bill's total, the boards are what has to be bought.
    const TRafterBill &r = bill.Rafters;
    std::string pieces;
    for (const float piece : r.Pieces)
        pieces += (pieces.empty() ? "" : " + ") + metres(piece);
    table.Rows.push_back({ "Стропила", pieces, std::to_string(r.Total) + " шт.",
                           std::to_string(r.Boards), volume(r.NetVolume), volume(r.Volume) });
    if (priced)
        table.Rows.back().push_back(cost(r.Cost));
    // Without battens in the bill the row is left out entirely, not shown with zeros.
    if (bill.Battens) {
        const TBattenBill &b = *bill.Battens;
        // The length is the running metres of all battens, not of one piece, hence "всего". The
        // net volume is a dash because only the volume to buy is given for battens.
        table.Rows.push_back({ "Обрешетка", metres(b.RunningMetres) + " всего",
                               std::to_string(b.Rows) + " рядов на скат", std::to_string(b.Boards),
                               "—", volume(b.Volume) });
        if (priced)
            table.Rows.back().push_back(cost(b.Cost));
    }
    // Only the volume to buy is totalled; lengths and piece counts of different kinds do not add
    // up to anything useful, so those cells stay empty.
    table.Rows.push_back({ "Всего", "", "", "", "", volume(bill.TotalVolume) });
    if (priced)
        table.Rows.back().push_back(cost(bill.TotalCost));

    // The separator goes before each note but the first, so the list ends without one and the
    // closing point can follow directly.
    std::string notes;
    for (const std::string &note : bill.Notes)
        notes += (notes.empty() ? "" : "; ") + note;
    table.Note = "Доски по " + metres(bill.StockLength) + " м. Примечания: " + notes + ".";
    return table;
}

} // namespace

// Reads everything from the record and does not repeat the strength or load calculation. Several
// steps depend on earlier ones: the numbers on the working, the support tables on the copied
// diagrams, and the closing note on the working's steps.
TRunDocumentContent ComposeRunDocument(const TRunRecord &record, const std::string &moment)
{
    // Not const, because its two parts are moved out separately: the decimals right below, the
    // sections near the end.
    TCalculationWorking working = WorkCalculation(record);
    // Moves only the decimals. The sections in working remain intact and must still be there when
    // content.Working is filled.
    const TNumbers number(TDiagramNumbers(record.DecimalSeparator, std::move(working.Decimals)));
    const TCalculationResults &results = record.Results;

    TRunDocumentContent content;
    content.Title = "Расчет стропильной ноги на двух пролетах";
    content.Program = std::string("Морвалет ") + MORVALET_VERSION;
    content.Moment = moment;
    // A run without a file name leaves the field at its default instead of storing an empty name.
    if (!record.FileName.empty())
        content.FileName = record.FileName;
    content.Details = Details(record.Project);
    content.Object = record.Project.Object;
    // The input file's text is written anew from the record, so it matches the values that were
    // calculated even if a file on disk has changed since.
    content.InputFileText = FormatRafterFile(
            TRafterFile{ record.Input, record.DecimalSeparator, record.Project });
    content.Verdicts = VerdictLines(record.ReportLines, results.Check);
    content.Inputs = InputsTable(record.Input);
    content.Loads = LoadsTable(record.Input, results.Loads, number);
    content.Snow = SnowTable(record.Input, results.Loads, number);
    content.Beam = BeamTable(results.Beam, results.Check, number);
    // Has to be set before the span texts below, which format their lengths with it.
    content.DiagramNumbers = number.Diagrams();
    // Index 0 is span A and index 1 is span B; the lengths are those along the slope, as in the
    // beam table.
    content.SchemeSpans = { SpanAlongSlopeText(0, results.Beam.LengthA, content.DiagramNumbers),
                            SpanAlongSlopeText(1, results.Beam.LengthB, content.DiagramNumbers) };
    content.SchemeAngle = SlopeAngleText(results.Parameters.SlopeDeg, record.DecimalSeparator);
    // The three support tables below read content.Diagrams, so it must be filled before they are
    // built.
    content.Diagrams = record.Diagrams;
    content.DiagramsFailure = record.DiagramsFailure;
    content.Reactions = ReactionsTable(content.Diagrams, number);
    content.VerticalLoads = VerticalLoadsTable(content.Diagrams, number);
    content.Shear = ShearTable(content.Diagrams, number);
    content.Section = SectionTable(results.Check, number);
    // Appended after SectionTable has returned, so the ranges close the table below the checks'
    // rows. A run that has no safe ranges adds nothing.
    if (record.SafeRanges) {
        content.Section.Rows.push_back(SafeRangeRow(record.SafeRanges->SpanA, TRangeQuantity::SpanA,
                                                    record.DecimalSeparator));
        content.Section.Rows.push_back(SafeRangeRow(record.SafeRanges->RafterSpacing,
                                                    TRangeQuantity::RafterSpacing,
                                                    record.DecimalSeparator));
    }
    // Unset and refused differ: a record without a bill adds no table, while a refused one adds a
    // table that states the reason.
    if (record.Bill)
        content.Bill = BillTable(*record.Bill, record.DecimalSeparator);
    content.WorkingTitle = "Ход расчета";
    // Empties working.Sections, so from here on the steps are read from content.Working.
    content.Working = std::move(working.Sections);
    content.AssumptionsTitle = "Допущения и границы расчета";
    content.Assumptions = Assumptions(number);
    // True for a section with at least one step marked approximate; the test below applies it to
    // every section until one is found.
    const auto approximate = [](const TWorkingSection &section) {
        return std::ranges::any_of(section.Steps,
                                   [](const TWorkingStep &step) { return step.Approximate; });
    };
    // Must follow both the move of the sections and the filling of the assumptions: earlier, there
    // would be no steps to search, and the assignment would overwrite the note.
    if (std::ranges::any_of(content.Working, approximate))
        content.Assumptions.push_back(kApproximateStepsNote);
    content.Signature = Signature(record.Project, moment);
    // Name, signature and date are all left as blanks, whatever the record holds, because the
    // checker signs on paper.
    content.CheckerLine = std::string("Проверил: ") + kSignatureBlank + " / " + kSignatureBlank
            + " / ________";
    return content;
}

std::string DocumentMoment(int year, int month, int day, int hour, int minute)
{
    // An int takes at most 11 characters with its sign, so five of them with four separators and
    // the closing zero need 60.
    char text[64]; // room for any five ints, so that nothing is ever cut
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute);
    return text;
}

// Local time of the machine, to the minute. The result is empty on failure, which callers can pass
// on as a moment without a date.
std::string CurrentDocumentMoment()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this caller's own buffer, unlike localtime with its shared one, so calls
    // from several threads do not disturb each other. It counts years from 1900 and months from 0,
    // hence the additions below.
    std::tm local{};
    if (!localtime_r(&now, &local))
        return {}; // a clock beyond the calendar: the header shows no moment rather than a wrong
                   // one
    return DocumentMoment(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min);
}
