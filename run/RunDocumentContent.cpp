#include "run/RunDocumentContent.h"

#include "calc/NumberFormat.h"
#include "run/BeamDiagramsText.h"
#include "run/DocumentDigits.h"
#include "run/RunWording.h"
#include "run/SafeRangeWording.h"

#include <cmath>
#include <cstdio>
#include <utility>

#ifndef MORVALET_VERSION
#error "MORVALET_VERSION names the program's version"
#endif

namespace {

class TNumbers
{
public:
    explicit TNumbers(char separator) : separator_(separator) { }

    std::string operator()(Extended value, int digits) const
    {
        return ShownNumber(value, digits, separator_);
    }

private:
    char separator_;
};

TDocumentTable InputsTable(const TRafterInput &input)
{
    TDocumentTable table{ "Исходные данные", {}, {} };
    for (int index = 0; index < kInputFieldCount; ++index) {
        const auto field = static_cast<TInputField>(index);
        if (!IsFieldRead(field, input.UseGivenLoads))
            continue;
        const TFieldCaption &caption = FieldCaption(field);
        table.Rows.push_back({ caption.DocumentCaption, FieldText(input, field), caption.Unit });
    }
    table.Rows.push_back({ "Нагрузки",
                           input.UseGivenLoads ? "заданы: q(расч), q(норм)" : "по составу кровли",
                           "" });
    table.Rows.push_back({ "Сорт древесины", input.GradeText, "" });
    return table;
}

TDocumentTable LoadsTable(const TRafterInput &input, const TLoadSet &loads, const TNumbers &number)
{
    if (input.UseGivenLoads) {
        return { "Нагрузки на стропильную ногу (заданы)",
                 {},
                 { { "Расчетная нагрузка q(расч)", number(loads.DesignLoad, kLoadDigits), "кг/м" },
                   { "Нормативная нагрузка q(норм)", number(loads.NormativeLoad, kLoadDigits),
                     "кг/м" } } };
    }
    const auto row = [&number](const char *caption, float normative, std::string factor,
                               float design) {
        return std::vector<std::string>{ caption, number(normative, kLoadDigits), std::move(factor),
                                         number(design, kLoadDigits) };
    };
    // The dead loads' factor is the calculation's own; the snow's is the text the run read.
    const std::string dead = number(kDeadLoadFactor, 1);
    const std::string snow = VisibleText(FieldText(input, ifSnowFactor));
    return { "Нагрузки на стропильную ногу, на 1 м горизонтальной проекции",
             { "Нагрузка", "Нормативная, кг/м", "γf", "Расчетная, кг/м" },
             { row("Собственный вес ноги", loads.NormativeRafter, dead, loads.DesignRafter),
               row("Обрешетка", loads.NormativeBattens, dead, loads.DesignBattens),
               row("Покрытие", loads.NormativeRoofing, dead, loads.DesignRoofing),
               row("Снег", loads.NormativeSnow, snow, loads.DesignSnow),
               row("Итого", loads.NormativeLoad, "", loads.DesignLoad) } };
}

TDocumentTable SnowTable(const TRafterInput &input, const TLoadSet &loads, const TNumbers &number)
{
    TDocumentTable table{ "Снеговая нагрузка", {}, {} };
    if (input.UseGivenLoads)
        return table;
    table.Rows = {
        { "Коэффициент μ по уклону", number(loads.SnowCoefficient, kCoefficientDigits), "" },
        { "Снеговая нагрузка с множителем неравномерности",
          number(loads.EffectiveSnowLoad, kLoadDigits), "кг/м2" },
        { "cos угла наклона", number(loads.CosSlope, kCosDigits), "" },
    };
    return table;
}

TDocumentTable BeamTable(const TBeamResult &beam, const TSectionCheck &check,
                         const TNumbers &number)
{
    return {
        "Балка на трех опорах",
        {},
        { { "Длина пролета А по скату", number(beam.LengthA, kLengthDigits), "м" },
          { "Длина пролета В по скату", number(beam.LengthB, kLengthDigits), "м" },
          { "Расчетная нагрузка поперек ноги", number(beam.DesignPerpLoad, kLoadDigits), "кг/м" },
          { "Нормативная нагрузка поперек ноги", number(beam.NormativePerpLoad, kLoadDigits),
            "кг/м" },
          { "Момент над средней опорой, расчетный", number(beam.DesignSupportMoment, kReportDigits),
            "кг·м" },
          { "Момент над средней опорой, нормативный",
            number(beam.NormativeSupportMoment, kReportDigits), "кг·м" },
          { "Пролет с наибольшим прогибом", SpanName(beam.GoverningSpanLabel), "" },
          { "Длина этого пролета по скату", number(beam.GoverningSpanMm, kReportDigits), "мм" },
          { "Прогиб этого пролета", number(check.DeflectionMm, kReportDigits), "мм" } }
    };
}

TDocumentTable ReactionsTable(const std::optional<TBeamDiagrams> &diagrams, const TNumbers &number)
{
    TDocumentTable table{
        "Опорные реакции поперек оси ноги, кг (минус — опора удерживает ногу от отрыва)",
        { "Нагрузка", "Крайняя опора А", "Средняя опора", "Крайняя опора В" },
        {}
    };
    if (!diagrams)
        return table;
    const auto row = [&number](const char *caption, const TSupportReactions &reactions) {
        return std::vector<std::string>{ caption, number(reactions.OuterA, kReportDigits),
                                         number(reactions.Middle, kReportDigits),
                                         number(reactions.OuterB, kReportDigits) };
    };
    table.Rows = { row("Расчетная", diagrams->DesignReactions),
                   row("Нормативная", diagrams->NormativeReactions) };
    return table;
}

TDocumentTable VerticalLoadsTable(const std::optional<TBeamDiagrams> &diagrams,
                                  const TNumbers &number)
{
    TDocumentTable table{ "Вертикальные нагрузки на опоры (реакция / cos α), кг",
                          { "Нагрузка", "Крайняя опора А", "Средняя опора", "Крайняя опора В",
                            "Всего" },
                          {},
                          "Опоры приняты воспринимающими только вертикальные силы, без распора: по "
                          "этим нагрузкам подбирают мауэрлат, прогон или стойку." };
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

TDocumentTable ShearTable(const std::optional<TBeamDiagrams> &diagrams, const TNumbers &number)
{
    TDocumentTable table{ "Поперечная сила от расчетной нагрузки у опор, кг (по модулю)",
                          { "Нагрузка", "Крайняя опора А", "Средняя, сторона А",
                            "Средняя, сторона В", "Крайняя опора В" },
                          {} };
    if (!diagrams)
        return table;
    const auto magnitude = [&number](float shear) {
        return number(std::fabs(shear), kReportDigits);
    };
    table.Rows = { { "Расчетная", magnitude(diagrams->SpanA.OuterShear),
                     magnitude(diagrams->SpanA.MiddleShear), magnitude(diagrams->SpanB.MiddleShear),
                     magnitude(diagrams->SpanB.OuterShear) } };
    return table;
}

TDocumentTable SectionTable(const TSectionCheck &check, const TNumbers &number)
{
    return { "Проверка сечения",
             {},
             { { "Сечение ноги b × h",
                 std::to_string(check.WidthMm) + " × " + std::to_string(check.HeightMm), "мм" },
               { "Момент сопротивления W", number(check.SectionModulus, kReportDigits), "см3" },
               { "Момент инерции I", number(check.Inertia, kReportDigits), "см4" },
               { "Табличное сопротивление изгибу fm", number(check.TableResistance, kReportDigits),
                 "МПа" },
               { "Расчетное сопротивление fmd = fm · kmod",
                 number(check.DesignResistance, kReportDigits), "МПа" },
               { "Напряжение над средней опорой σ", number(check.Stress, kStressDigits), "МПа" },
               { "Запас прочности",
                 check.StrengthOk ? number(ReservePercent(check), kPercentDigits)
                                  : "нет: σ не меньше fmd",
                 check.StrengthOk ? "%" : "" },
               { "Несущая способность fmd · W", number(check.BearingCapacity, kReportDigits),
                 "кг·м" },
               { "Прогиб", number(check.DeflectionMm, kReportDigits), "мм" },
               { "Допустимый прогиб, пролет/200",
                 number(check.AllowableDeflectionMm, kReportDigits), "мм" } } };
}

// The row of one safe range: what limits it goes into the caption, so that the value stays short.
std::vector<std::string> SafeRangeRow(const char *caption, const TSafeRange &range,
                                      TRangeQuantity quantity, const char *unit, char separator)
{
    std::string text = caption;
    if (HasSafeRange(range))
        text += " (ограничивает: " + RangeLimitWords(range.LimitedBy) + ")";
    // «нет» and «не применяется» are words, not lengths: no unit beside them.
    return { std::move(text), SafeRangeText(range, quantity, separator),
             HasSafeRange(range) ? unit : "" };
}

// Each report line with the mark of the verdict it states.
std::vector<TDocumentVerdictLine> VerdictLines(const std::vector<TReportLine> &lines,
                                               const TSectionCheck &check)
{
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

std::vector<std::string> Assumptions(const TNumbers &number)
{
    return {
        "Древесина: сопротивление изгибу по сорту и размерам сечения, kmod = "
                + number(static_cast<Extended>(0.8), 1)
                + ", E = 8500 МПа · kmod = 6800 МПа, плотность 600 кг/м3; 1 кг·м принят равным "
                  "10 Н·м.",
        "Снег (при сборе нагрузок): вводится нормативная снеговая нагрузка, расчетная — она же, "
        "умноженная на введенный коэффициент γf; коэффициент μ = 1 при уклоне до 25°, убывает "
        "линейно до 0 "
        "при 60° и равен 0 при большем уклоне; при уклоне от 20° до 30° снеговая нагрузка "
        "умножается на "
                + number(static_cast<Extended>(1.25), 2) + " (неравномерное распределение снега).",
        "Нога рассчитана как наклонная неразрезная балка на трех опорах под равномерной "
        "нагрузкой; прогиб — наибольший в пролетах от нормативной нагрузки, допустимый — "
        "пролет/200.",
        "Опоры приняты воспринимающими только вертикальные силы, без распора: вертикальные "
        "нагрузки на опоры равны опорным реакциям, деленным на cos α.",
        "Прочность проверена только по изгибу над средней опорой. Не проверены: изгиб в "
        "пролетах, скалывание, смятие на опорах, устойчивость, узлы и крепления. Не учтены "
        "ветровая нагрузка и продольная сила в ноге; эпюра поперечных сил показывает силы, а не "
        "проверку.",
    };
}

std::vector<std::string> ProjectLines(const TProjectDetails &project)
{
    std::vector<std::string> lines;
    for (const TProjectDetailRow &row : kProjectDetailRows)
        if (const std::string &text = project.*row.Text; !text.empty())
            lines.push_back(std::string(row.Caption) + ": " + text);
    return lines;
}

std::string SignatureLine(const TProjectDetails &project, const std::string &moment)
{
    constexpr const char *kBlank = "____________";
    // The day the document is made: the moment's date, without its time.
    const std::string date = moment.substr(0, moment.find(' '));
    return std::string("Расчет выполнил: ") + kBlank + " / "
            + (project.Author.empty() ? kBlank : project.Author) + " / " + date;
}

} // namespace

TRunDocumentContent ComposeRunDocument(const TRunRecord &record, const std::string &moment)
{
    const TNumbers number(record.DecimalSeparator);
    const TCalculationResults &results = record.Results;

    TRunDocumentContent content;
    content.Title = "Расчет стропильной ноги на двух пролетах";
    content.Program = std::string("Морвалет ") + MORVALET_VERSION;
    content.Moment = moment;
    if (!record.FileName.empty())
        content.FileName = "Файл: " + record.FileName;
    content.ProjectLines = ProjectLines(record.Project);
    content.Verdicts = VerdictLines(record.ReportLines, results.Check);
    content.Inputs = InputsTable(record.Input);
    content.Loads = LoadsTable(record.Input, results.Loads, number);
    content.Snow = SnowTable(record.Input, results.Loads, number);
    content.Beam = BeamTable(results.Beam, results.Check, number);
    content.Diagrams = record.Diagrams;
    content.DiagramsFailure = record.DiagramsFailure;
    content.Reactions = ReactionsTable(content.Diagrams, number);
    content.VerticalLoads = VerticalLoadsTable(content.Diagrams, number);
    content.Shear = ShearTable(content.Diagrams, number);
    content.Section = SectionTable(results.Check, number);
    if (record.SafeRanges) {
        content.Section.Rows.push_back(SafeRangeRow("Безопасный пролет А", record.SafeRanges->SpanA,
                                                    TRangeQuantity::SpanA, "м",
                                                    record.DecimalSeparator));
        content.Section.Rows.push_back(
                SafeRangeRow("Безопасный шаг стропил", record.SafeRanges->RafterSpacing,
                             TRangeQuantity::RafterSpacing, "мм", record.DecimalSeparator));
    }
    content.WorkingTitle = "Ход расчета";
    content.Working = ComposeCalculationWorking(record);
    content.AssumptionsTitle = "Допущения и границы расчета";
    content.Assumptions = Assumptions(number);
    content.Signature = SignatureLine(record.Project, moment);
    return content;
}

std::string DocumentMoment(int year, int month, int day, int hour, int minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute);
    return text;
}
