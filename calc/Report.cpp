/*
 * Turns the figures of a finished section check and beam analysis into coloured report lines, and
 * supplies the reserve and overload numbers as text. ComposeReport feeds a small writer whose
 * current colour and weight are stamped on each line, so the order of the colour changes decides
 * how later lines look. The reserve goes through ShownReserve here too, which keeps its digits the
 * same as for other callers. The overload functions stand apart: the report's own lines carry no
 * overload figure.
 */
#include "calc/Report.h"

#include "calc/NumberFormat.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr Extended kPercent = 100;

// The report's reserve to a hundredth of a per cent; an overload is written alike.
constexpr int kReserveDecimals = 2;

// The report keeps a current colour and weight, as a rich text box does: a line before which
// neither changes is written like the line before it.
class TReportWriter
{
public:
    explicit TReportWriter(std::vector<TReportLine> &lines) : lines_(lines) { }

    void SetColour(TColor colour) { colour_ = colour; }
    void SetBold() { bold_ = true; }
    void Add(std::string text, TLineVerdict verdict = TLineVerdict::None)
    {
        // Colour and weight are copied into the line here, so a later SetColour affects only lines
        // added after it.
        lines_.push_back({ std::move(text), colour_, bold_, verdict });
    }

private:
    // Held by reference: the vector must outlive the writer.
    std::vector<TReportLine> &lines_;
    TColor colour_ = clGreen;
    bool bold_ = false;
};

} // namespace

bool LinePasses(const TReportLine &line, const TSectionCheck &check)
{
    switch (line.Verdict) {
    case TLineVerdict::Strength:
        return check.StrengthOk;
    case TLineVerdict::Deflection:
        return check.DeflectionOk;
    case TLineVerdict::None:
        break;
    }
    return false;
}

Extended ReservePercent(const TSectionCheck &check)
{
    return check.Reserve * kPercent;
}

std::string ShownReserve(const TSectionCheck &check, char separator)
{
    return ShownNumber(ReservePercent(check), kReserveDecimals, separator);
}

std::optional<float> OverloadPercent(const TSectionCheck &check, const TBeamResult &beam)
{
    // Negated rather than written as <= 0 so that a NaN capacity also gives no overload.
    if (check.StrengthOk || !(check.BearingCapacity > 0))
        return std::nullopt;
    // A moment of 150 against a capacity of 120 gives (1.25 - 1) * 100 = 25.
    const Extended overload = (beam.DesignSupportMoment / check.BearingCapacity - 1) * kPercent;
    // A capacity near zero makes a share no single holds; it is no number worth showing.
    if (!std::isfinite(overload) || std::fabs(overload) > static_cast<Extended>(FLT_MAX))
        return std::nullopt;
    // Cannot throw: the test above has already turned away NaN, infinities and anything beyond
    // FLT_MAX.
    return StoreSingle(overload);
}

std::string ShownOverload(float overloadPercent, char separator)
{
    return ShownNumber(overloadPercent, kReserveDecimals, separator);
}

std::vector<TReportLine> ComposeReport(const TSectionCheck &check, const TBeamResult &beam,
                                       char separator)
{
    const auto oneDecimal = [separator](Extended value) {
        return ShownNumber(value, 1, separator);
    };

    std::vector<TReportLine> lines;
    lines.reserve(10);
    TReportWriter report(lines);

    // Bold from the first line on, never cleared: every line is bold.
    report.SetBold();
    report.SetColour(check.StrengthOk ? clGreen : clRed);
    report.Add(check.StrengthOk ? "Прочность обеспечена." : "Прочность не обеспечена.",
               TLineVerdict::Strength);
    report.SetColour(check.DeflectionOk ? clGreen : clRed);
    report.Add(check.DeflectionOk ? "По прогибам сечение проходит."
                                  : "По прогибам сечение не проходит.",
               TLineVerdict::Deflection);
    report.Add("");

    // There is no green branch on purpose: with strength passing, the colour left by the
    // deflection verdict stays. If only deflection fails, this line is therefore red although its
    // verdict is Strength and LinePasses returns true for it, so colour must not be read as the
    // line's own result.
    if (!check.StrengthOk)
        report.SetColour(clRed);
    std::string moment = "Максимальный момент " + oneDecimal(beam.DesignSupportMoment)
            + " кг*м. Несущая способность " + oneDecimal(check.BearingCapacity) + " кг*м.";
    // The reserve is stated only when strength passes; otherwise the line ends after the capacity.
    if (check.StrengthOk)
        moment += " Запас " + ShownReserve(check, separator) + "%.";
    report.Add(std::move(moment), TLineVerdict::Strength);

    if (!check.DeflectionOk)
        report.SetColour(clRed);
    report.Add("Максимальный прогиб " + oneDecimal(check.DeflectionMm) + " мм "
                       + beam.GoverningSpanLabel + ". Допустимый прогиб "
                       + oneDecimal(check.AllowableDeflectionMm) + " мм.",
               TLineVerdict::Deflection);
    // From here on nothing sets the colour, so the parameter lines keep that of the deflection
    // line.
    report.Add("");

    report.Add("Расчетные параметры.");
    report.Add("Момент сопротивления сечения W = " + oneDecimal(check.SectionModulus) + " см3.");
    report.Add("Момент инерции сечения I = " + oneDecimal(check.Inertia) + " см4.");
    report.Add("Расчетное сопротивление на изгиб fmd = " + oneDecimal(check.DesignResistance)
               + " МПа.");
    return lines;
}
