#include "run/CalculationWorking.h"

#include "calc/BeamAnalysis.h"
#include "calc/Conversions.h"
#include "calc/CubicSolver.h"
#include "calc/Loads.h"
#include "calc/NumberFormat.h"
#include "calc/SectionCheck.h"
#include "run/DocumentDigits.h"
#include "run/QuantityWording.h"
#include "run/RunWording.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

// The working computes no quantity of the run: every result is a stored value of the record. What
// it does work out is how many digits each number put into a formula needs: the formula is
// evaluated from its operands as they are shown, and the operands get more significant digits
// until that gives the shown result. A result always keeps the digits of the document's tables.

namespace {

// The working's own quantities of the deflection curve, which no table shows: a reaction and the
// curve's constants to the hundredth, the zero-slope point to the millimetre.
constexpr int kCurveDigits = 2;
constexpr int kPointDigits = 3;

// Operands start with at least four significant digits and get up to nine, which tell every
// single apart; beyond the program's seven they are written with as many as they carry.
constexpr int kFirstSignificant = 4;
constexpr int kLastSignificant = 9;
constexpr int kMaxDecimals = 18;

constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

using TValues = std::vector<Extended>;
using TEvaluation = std::function<Extended(const TValues &)>;
using TReached = std::function<bool(const TValues &)>;

// A number put into a formula: a stored value, raised in digits as the formula needs, or a value
// the user typed (or a constant), always written as typed.
struct TOperand {
    Extended Value = 0;
    int Digits = 0; // the fewest decimals it is written with
    bool AsTyped = false;
};

TOperand Stored(Extended value, int digits)
{
    return { value, digits, false };
}

Extended ReadBack(const std::string &text, char separator)
{
    try {
        return StrToFloat(text, separator);
    } catch (const ECalcError &) {
        return kNaN;
    }
}

// The fewest decimals that give the single back when read: what the user typed, as a rule.
int TypedDecimals(float value, char separator)
{
    if (!std::isfinite(value))
        return 0;
    for (int digits = 0; digits < 12; ++digits) {
        const Extended back = ReadBack(FloatToStrF(value, kLastSignificant, digits, separator),
                                       separator);
        if (std::isfinite(back) && static_cast<float>(back) == value)
            return digits;
    }
    return 12;
}

class TWorkingWriter
{
public:
    explicit TWorkingWriter(char separator) : separator_(separator) { }

    TOperand Typed(float value) const { return { value, TypedDecimals(value, separator_), true }; }
    TOperand Constant(Extended value, int digits) const { return { value, digits, true }; }

    std::string Number(Extended value, int digits) const
    {
        return ShownNumber(value, digits, separator_);
    }

    // A step whose result is the stored value shown with resultDigits: the operands get digits
    // until evaluate, from them as shown, rounds to the same text.
    TWorkingStep Computed(std::string caption, std::string formula, const std::string &pattern,
                          const std::vector<TOperand> &operands, const TEvaluation &evaluate,
                          Extended stored, int resultDigits, const std::string &unit) const
    {
        const std::string shown = Number(stored, resultDigits);
        const auto reached = [&](const TValues &values) {
            const Extended value = evaluate(values);
            return std::isfinite(value) && Number(value, resultDigits) == shown;
        };
        return { std::move(caption), std::move(formula),
                 Fill(pattern, Texts(operands, reached, kFirstSignificant)),
                 WithUnit(shown, unit) };
    }

    // A verdict: the comparison holds for the operands as shown exactly when it holds for the
    // stored values, so that the numbers never seem to contradict it. They start from their
    // tables' digits, which the reader has just seen.
    TWorkingStep Verdict(std::string caption, std::string formula, const std::string &pattern,
                         const std::vector<TOperand> &operands, const TReached &holds, bool verdict,
                         std::string result) const
    {
        const auto reached = [&](const TValues &values) { return holds(values) == verdict; };
        return { std::move(caption), std::move(formula), Fill(pattern, Texts(operands, reached, 1)),
                 std::move(result), TWorkingForm::Verdict };
    }

    // A value that is not worked out but given, by the user or by a table.
    TWorkingStep Given(std::string caption, std::string formula, Extended stored, int digits,
                       const std::string &unit) const
    {
        return { std::move(caption), std::move(formula), "",
                 WithUnit(Number(stored, digits), unit) };
    }

private:
    static std::string WithUnit(std::string number, const std::string &unit)
    {
        return unit.empty() ? number : number + " " + unit;
    }

    std::string Text(const TOperand &operand, int significant) const
    {
        if (operand.AsTyped)
            return FloatToStrF(operand.Value, kLastSignificant, operand.Digits, separator_);
        int digits = operand.Digits;
        if (std::isfinite(operand.Value) && operand.Value != 0) {
            const Extended exponent = std::floor(std::log10(std::fabs(operand.Value)));
            if (exponent > -kMaxDecimals && exponent < kMaxDecimals)
                digits = std::max(digits, significant - 1 - static_cast<int>(exponent));
        }
        digits = std::clamp(digits, 0, kMaxDecimals);
        // Up to the program's precision this is ShownNumber itself.
        return FloatToStrF(operand.Value, std::max(kShownPrecision, significant), digits,
                           separator_);
    }

    // The operands' texts from firstSignificant digits on, raised until reached holds for them as
    // shown, or at the most digits when no count reaches it (a result on a rounding boundary).
    std::vector<std::string> Texts(const std::vector<TOperand> &operands, const TReached &reached,
                                   int firstSignificant) const
    {
        std::vector<std::string> texts;
        for (int significant = firstSignificant; significant <= kLastSignificant; ++significant) {
            texts.clear();
            TValues values;
            for (const TOperand &operand : operands) {
                texts.push_back(Text(operand, significant));
                values.push_back(ReadBack(texts.back(), separator_));
            }
            if (reached(values))
                break;
        }
        return texts;
    }

    // The pattern with {n} replaced by the n-th text; a negative number goes in brackets.
    static std::string Fill(const std::string &pattern, const std::vector<std::string> &texts)
    {
        std::string filled;
        for (std::size_t at = 0; at < pattern.size(); ++at) {
            const std::size_t close = pattern.find('}', at);
            if (pattern[at] != '{' || close == std::string::npos) {
                filled += pattern[at];
                continue;
            }
            const std::size_t index = std::stoul(pattern.substr(at + 1, close - at - 1));
            const std::string &text = texts.at(index);
            filled += !text.empty() && text.front() == '-' ? "(" + text + ")" : text;
            at = close;
        }
        return filled;
    }

    char separator_;
};

// A quantity's caption with the working's note after it, its symbol and its unit as the working
// writes it, with superscripts.
std::string Caption(TQuantity quantity, const char *note = "")
{
    return QuantityWords(quantity).Caption + std::string(note);
}

std::string Symbol(TQuantity quantity)
{
    return QuantityWords(quantity).Symbol;
}

std::string Unit(TQuantity quantity)
{
    return QuantityWords(quantity).TypesetUnit;
}

// "25°": an angle of the snow rule, in whole degrees.
std::string Degrees(const TWorkingWriter &w, float degrees)
{
    return w.Number(degrees, 0) + "°";
}

Extended Cube(Extended x)
{
    return x * x * x;
}

TWorkingSection LoadsSection(const TRunRecord &record, const TWorkingWriter &w)
{
    const TRafterParameters &p = record.Results.Parameters;
    const TLoadSet &loads = record.Results.Loads;
    TWorkingSection section{ "Нагрузки", {} };
    auto &steps = section.Steps;

    const TWorkingStep cosine = w.Computed(
            Caption(TQuantity::SlopeCosine), Symbol(TQuantity::SlopeCosine), "cos {0}°",
            { w.Typed(p.SlopeDeg) }, [](const TValues &v) { return SlopeCosine(v[0]); },
            loads.CosSlope, kCosDigits, Unit(TQuantity::SlopeCosine));
    if (p.UseGivenLoads) {
        for (const auto &[quantity, value] :
             { std::pair{ TQuantity::DesignLoad, loads.DesignLoad },
               std::pair{ TQuantity::NormativeLoad, loads.NormativeLoad } })
            steps.push_back(w.Given(Caption(quantity, " на 1 м горизонтальной проекции"),
                                    Symbol(quantity) + " (задана)", value, kLoadDigits,
                                    Unit(quantity)));
        steps.push_back(cosine);
        return section;
    }
    steps.push_back(cosine);

    const TOperand cos = Stored(loads.CosSlope, kCosDigits);
    const TOperand spacing = w.Typed(p.RafterSpacing);
    const TOperand deadFactor = w.Constant(kDeadLoadFactor, 1);
    const TOperand density = w.Constant(kTimberDensity, 0);
    const auto design = [&](const std::string &caption, const char *formula, float normative,
                            const TOperand &factor, float stored) {
        steps.push_back(w.Computed(
                caption, formula, "{0} · {1}", { Stored(normative, kLoadDigits), factor },
                [](const TValues &v) { return v[0] * v[1]; }, stored, kLoadDigits,
                Unit(TQuantity::DesignLoad)));
    };
    const std::string perMetre = Unit(TQuantity::NormativeLoad);

    steps.push_back(w.Computed(
            Caption(TQuantity::NormativeRafterLoad, ", нормативный (") + Symbol(TQuantity::Section)
                    + " — сечение ноги в м, ρ = " + w.Number(kTimberDensity, 0) + " кг/м³)",
            "gн = b · h · ρ / cos α", "{0} · {1} · {2} / {3}",
            { w.Typed(p.RafterWidth), w.Typed(p.RafterHeight), density, cos },
            [](const TValues &v) { return v[0] * v[1] * v[2] / v[3]; }, loads.NormativeRafter,
            kLoadDigits, perMetre));
    design(Caption(TQuantity::DesignRafterLoad, ", расчетный"), "gр = gн · γf",
           loads.NormativeRafter, deadFactor, loads.DesignRafter);

    steps.push_back(w.Computed(
            Caption(TQuantity::NormativeBattenLoad,
                    ", нормативная (bо × hо — сечение бруска в м, s — шаг стропил в м, "
                    "a — шаг обрешетки в м)"),
            "gобр.н = bо · hо · ρ · s / a / cos α", "{0} · {1} · {2} · {3} / {4} / {5}",
            { w.Typed(p.BattenWidth), w.Typed(p.BattenHeight), density, spacing,
              w.Typed(p.BattenSpacing), cos },
            [](const TValues &v) { return v[0] * v[1] * v[2] * v[3] / v[4] / v[5]; },
            loads.NormativeBattens, kLoadDigits, perMetre));
    design(Caption(TQuantity::DesignBattenLoad, ", расчетная"), "gобр.р = gобр.н · γf",
           loads.NormativeBattens, deadFactor, loads.DesignBattens);

    steps.push_back(w.Computed(
            Caption(TQuantity::NormativeRoofingLoad, ", нормативное (pкр — вес покрытия, кг/м²)"),
            "gкр.н = pкр · s / cos α", "{0} · {1} / {2}",
            { w.Typed(p.RoofingWeight), spacing, cos },
            [](const TValues &v) { return v[0] * v[1] / v[2]; }, loads.NormativeRoofing,
            kLoadDigits, perMetre));
    design(Caption(TQuantity::DesignRoofingLoad, ", расчетное"), "gкр.р = gкр.н · γf",
           loads.NormativeRoofing, deadFactor, loads.DesignRoofing);

    const TOperand slope = w.Typed(p.SlopeDeg);
    const std::string fullUpTo = Degrees(w, kSnowFullUpTo);
    const std::string noneFrom = Degrees(w, kSnowNoneFrom);
    const std::string coefficient = Unit(TQuantity::SnowCoefficient);
    if (p.SlopeDeg <= kSnowFullUpTo) {
        steps.push_back(w.Computed(
                Caption(TQuantity::SnowCoefficient, " (α ≤ ") + fullUpTo + ")", "μ = 1", "1", {},
                [](const TValues &) { return Extended(1); }, loads.SnowCoefficient,
                kCoefficientDigits, coefficient));
    } else if (p.SlopeDeg < kSnowNoneFrom) {
        steps.push_back(w.Computed(
                Caption(TQuantity::SnowCoefficient, " (") + fullUpTo + " < α < " + noneFrom + ")",
                "μ = 1 − (α − 25) / 35", "1 − ({0} − 25) / 35", { slope },
                [](const TValues &v) { return 1 - (v[0] - 25) / 35; }, loads.SnowCoefficient,
                kCoefficientDigits, coefficient));
    } else {
        steps.push_back(w.Computed(
                Caption(TQuantity::SnowCoefficient, " (α ≥ ") + noneFrom + ")", "μ = 0", "0", {},
                [](const TValues &) { return Extended(0); }, loads.SnowCoefficient,
                kCoefficientDigits, coefficient));
    }

    const std::string bandFactor = w.Number(kSnowBandFactor, 2);
    const std::string bandFrom = Degrees(w, kSnowBandFrom);
    const std::string bandTo = Degrees(w, kSnowBandTo);
    if (p.SlopeDeg >= kSnowBandFrom && p.SlopeDeg <= kSnowBandTo) {
        steps.push_back(w.Computed(
                Caption(TQuantity::EffectiveSnowLoad, " (") + bandFrom + " ≤ α ≤ " + bandTo + ")",
                "S' = S · " + bandFactor, "{0} · {1}",
                { w.Typed(p.SnowLoad), w.Constant(kSnowBandFactor, 2) },
                [](const TValues &v) { return v[0] * v[1]; }, loads.EffectiveSnowLoad, kLoadDigits,
                Unit(TQuantity::EffectiveSnowLoad)));
    } else {
        steps.push_back(w.Computed(
                "Снеговая нагрузка: множитель " + bandFactor + " не применяется (уклон вне "
                        + bandFrom + "…" + bandTo + ")",
                "S' = S", "{0}", { w.Typed(p.SnowLoad) }, [](const TValues &v) { return v[0]; },
                loads.EffectiveSnowLoad, kLoadDigits, Unit(TQuantity::EffectiveSnowLoad)));
    }
    steps.push_back(w.Computed(
            Caption(TQuantity::NormativeSnowLoad, " на ноге, нормативный"), "Sн = S' · μ · s",
            "{0} · {1} · {2}",
            { Stored(loads.EffectiveSnowLoad, kLoadDigits),
              Stored(loads.SnowCoefficient, kCoefficientDigits), spacing },
            [](const TValues &v) { return v[0] * v[1] * v[2]; }, loads.NormativeSnow, kLoadDigits,
            perMetre));
    design(Caption(TQuantity::DesignSnowLoad, " на ноге, расчетный (γf — введенный)"),
           "Sр = Sн · γf", loads.NormativeSnow, w.Typed(p.SnowFactor), loads.DesignSnow);

    const auto sum = [](const TValues &v) { return v[0] + v[1] + v[2] + v[3]; };
    steps.push_back(w.Computed(
            "Полная нормативная нагрузка", "qн = gн + gобр.н + gкр.н + Sн", "{0} + {1} + {2} + {3}",
            { Stored(loads.NormativeRafter, kLoadDigits),
              Stored(loads.NormativeBattens, kLoadDigits),
              Stored(loads.NormativeRoofing, kLoadDigits),
              Stored(loads.NormativeSnow, kLoadDigits) },
            sum, loads.NormativeLoad, kLoadDigits, Unit(TQuantity::NormativeLoad)));
    steps.push_back(w.Computed(
            "Полная расчетная нагрузка", "qр = gр + gобр.р + gкр.р + Sр", "{0} + {1} + {2} + {3}",
            { Stored(loads.DesignRafter, kLoadDigits), Stored(loads.DesignBattens, kLoadDigits),
              Stored(loads.DesignRoofing, kLoadDigits), Stored(loads.DesignSnow, kLoadDigits) },
            sum, loads.DesignLoad, kLoadDigits, Unit(TQuantity::DesignLoad)));
    return section;
}

TWorkingSection BeamSection(const TRunRecord &record, const TWorkingWriter &w)
{
    const TRafterParameters &p = record.Results.Parameters;
    const TLoadSet &loads = record.Results.Loads;
    const TBeamResult &beam = record.Results.Beam;
    TWorkingSection section{ "Балка на трех опорах", {} };
    auto &steps = section.Steps;

    const TOperand cos = Stored(loads.CosSlope, kCosDigits);
    const auto quotient = [](const TValues &v) { return v[0] / v[1]; };
    steps.push_back(w.Computed(Caption(TQuantity::LengthA), "LА = lА / cos α", "{0} / {1}",
                               { w.Typed(p.SpanA), cos }, quotient, beam.LengthA, kLengthDigits,
                               Unit(TQuantity::LengthA)));
    steps.push_back(w.Computed(Caption(TQuantity::LengthB), "LВ = lВ / cos α", "{0} / {1}",
                               { w.Typed(p.SpanB), cos }, quotient, beam.LengthB, kLengthDigits,
                               Unit(TQuantity::LengthB)));

    const auto across = [](const TValues &v) { return v[0] * v[1] * v[1]; };
    steps.push_back(w.Computed(Caption(TQuantity::DesignPerpLoad), "q⊥р = qр · cos α · cos α",
                               "{0} · {1} · {1}", { Stored(loads.DesignLoad, kLoadDigits), cos },
                               across, beam.DesignPerpLoad, kLoadDigits,
                               Unit(TQuantity::DesignPerpLoad)));
    steps.push_back(w.Computed(Caption(TQuantity::NormativePerpLoad), "q⊥н = qн · cos α · cos α",
                               "{0} · {1} · {1}", { Stored(loads.NormativeLoad, kLoadDigits), cos },
                               across, beam.NormativePerpLoad, kLoadDigits,
                               Unit(TQuantity::NormativePerpLoad)));

    const auto moment = [](const TValues &v) {
        return (Cube(v[0]) + Cube(v[1])) * v[2] / (8 * (v[0] + v[1]));
    };
    const TOperand lengthA = Stored(beam.LengthA, kLengthDigits);
    const TOperand lengthB = Stored(beam.LengthB, kLengthDigits);
    const char *const pattern = "({0}³ + {1}³) · {2} / (8 · ({0} + {1}))";
    steps.push_back(w.Computed(
            Caption(TQuantity::DesignSupportMoment, " (уравнение трех моментов)"),
            "Mр = (LА³ + LВ³) · q⊥р / (8 · (LА + LВ))", pattern,
            { lengthA, lengthB, Stored(beam.DesignPerpLoad, kLoadDigits) }, moment,
            beam.DesignSupportMoment, kReportDigits, Unit(TQuantity::DesignSupportMoment)));
    steps.push_back(w.Computed(
            Caption(TQuantity::NormativeSupportMoment), "Mн = (LА³ + LВ³) · q⊥н / (8 · (LА + LВ))",
            pattern, { lengthA, lengthB, Stored(beam.NormativePerpLoad, kLoadDigits) }, moment,
            beam.NormativeSupportMoment, kReportDigits, Unit(TQuantity::NormativeSupportMoment)));
    return section;
}

// Which row of the table of bending resistances the section takes, in the table's words.
std::string ResistanceRow(std::int32_t b, std::int32_t h)
{
    switch (ResistanceRowOf(b, h)) {
    case TResistanceRowKind::WideAndDeep:
        return "b > 130 мм, 130 мм ≤ h ≤ 500 мм";
    case TResistanceRowKind::Medium:
        return "110 мм ≤ b ≤ 130 мм, 110 мм ≤ h ≤ 500 мм";
    case TResistanceRowKind::Other:
        break;
    }
    return "прочие сечения";
}

TWorkingSection StrengthSection(const TRunRecord &record, const TWorkingWriter &w)
{
    const TBeamResult &beam = record.Results.Beam;
    const TSectionCheck &check = record.Results.Check;
    TWorkingSection section{ "Прочность над средней опорой", {} };
    auto &steps = section.Steps;

    // The section's sizes are whole millimetres: in centimetres they are exact with one decimal.
    const auto centimetres = [&w](std::int32_t mm) {
        return w.Constant(Extended(mm) / 10, mm % 10 == 0 ? 0 : 1);
    };
    const TOperand b = centimetres(check.WidthMm);
    const TOperand h = centimetres(check.HeightMm);
    steps.push_back(w.Computed(
            Caption(TQuantity::SectionModulus, " сечения (b, h в см)"), "W = b · h² / 6",
            "{0} · {1}² / 6", { b, h }, [](const TValues &v) { return v[0] * v[1] * v[1] / 6; },
            check.SectionModulus, kReportDigits, Unit(TQuantity::SectionModulus)));
    steps.push_back(w.Computed(
            Caption(TQuantity::Inertia, " сечения (b, h в см)"), "I = b · h³ / 12",
            "{0} · {1}³ / 12", { b, h }, [](const TValues &v) { return v[0] * Cube(v[1]) / 12; },
            check.Inertia, kReportDigits, Unit(TQuantity::Inertia)));

    steps.push_back(w.Given(
            Caption(TQuantity::TableResistance),
            Symbol(TQuantity::TableResistance) + " по таблице (сорт "
                    + ShownText(record.Input.GradeText) + ", сечение "
                    + SectionText(check.WidthMm, check.HeightMm) + " " + Unit(TQuantity::Section)
                    + ", " + ResistanceRow(check.WidthMm, check.HeightMm) + ")",
            check.TableResistance, kReportDigits, Unit(TQuantity::TableResistance)));
    steps.push_back(w.Computed(
            Caption(TQuantity::DesignResistance, " изгибу (kmod = ") + w.Number(kModification, 1)
                    + ")",
            "fmd = fm · kmod", "{0} · {1}",
            { w.Typed(check.TableResistance), w.Constant(kModification, 1) },
            [](const TValues &v) { return v[0] * v[1]; }, check.DesignResistance, kReportDigits,
            Unit(TQuantity::DesignResistance)));

    const TOperand moment = Stored(beam.DesignSupportMoment, kReportDigits);
    const TOperand modulus = Stored(check.SectionModulus, kReportDigits);
    steps.push_back(w.Computed(
            Caption(TQuantity::Stress, " (1 кг·м = 10 Н·м)"), "σ = 10 · Mр / W", "10 · {0} / {1}",
            { moment, modulus }, [](const TValues &v) { return 10 * v[0] / v[1]; }, check.Stress,
            kStressDigits, Unit(TQuantity::Stress)));
    steps.push_back(w.Verdict(
            "Проверка прочности",
            Symbol(TQuantity::Stress) + (check.StrengthOk ? " < " : " ≥ ")
                    + Symbol(TQuantity::DesignResistance),
            check.StrengthOk ? "{0} < {1}" : "{0} ≥ {1}",
            { Stored(check.Stress, kStressDigits), Stored(check.DesignResistance, kReportDigits) },
            [](const TValues &v) { return v[0] < v[1]; }, check.StrengthOk,
            check.StrengthOk ? "прочность обеспечена" : "прочность не обеспечена"));
    steps.push_back(w.Computed(
            Caption(TQuantity::BearingCapacity, " над средней опорой"), "Mпред = fmd · W / 10",
            "{0} · {1} / 10", { Stored(check.DesignResistance, kReportDigits), modulus },
            [](const TValues &v) { return v[0] * v[1] / 10; }, check.BearingCapacity, kReportDigits,
            Unit(TQuantity::BearingCapacity)));
    return section;
}

// The zero-slope point of a span from the curve's numbers as the beam analysis takes them; NaN
// when there is none or the cubic cannot be solved.
Extended ZeroSlopePoint(Extended q, Extended p, Extended m, Extended l, Extended c)
{
    try {
        const float cubicCoef = StoreSingle(-q / 6);
        const float squareCoef = StoreSingle(p * 0.5 - Divide(m, 2 * l));
        TCubicRoots roots;
        SolveCubic(cubicCoef, squareCoef, 0, StoreSingle(c), roots);
        const float root = ZeroSlopeRoot(roots, l);
        return root > 0 ? root : kNaN;
    } catch (const ECalcError &) { }
    return kNaN;
}

// E·I·y at x as the beam analysis works it; NaN where it cannot be worked (a zero length).
Extended DeflectionEI(Extended x, Extended p, Extended q, Extended m, Extended l, Extended c)
{
    try {
        return DeflectionAt(x, p, q, m, l, c);
    } catch (const ECalcError &) { }
    return kNaN;
}

TWorkingSection DeflectionSection(const TRunRecord &record, const TWorkingWriter &w)
{
    const TBeamResult &beam = record.Results.Beam;
    const TSectionCheck &check = record.Results.Check;
    const bool spanA = beam.GoverningSpan == TBeamSpan::A;
    const TSpanCurve &curve = spanA ? beam.CurveA : beam.CurveB;
    const std::string span = SpanWords(beam.GoverningSpan).InText;
    const std::string length = spanA ? "LА" : "LВ";
    // The symbols of the span's length in the formulas below.
    const auto symbols = [&length](std::string formula) {
        for (std::size_t at = formula.find('L'); at != std::string::npos;
             at = formula.find('L', at + length.size()))
            formula.replace(at, 1, length);
        return formula;
    };

    TWorkingSection section{ "Прогиб", {} };
    auto &steps = section.Steps;
    const TOperand q = Stored(beam.NormativePerpLoad, kLoadDigits);
    const TOperand l = Stored(curve.Length, kLengthDigits);
    const TOperand m = Stored(beam.NormativeSupportMoment, kReportDigits);
    const TOperand p = Stored(curve.SimpleReaction, kCurveDigits);
    const TOperand c = Stored(curve.SlopeConstant, kCurveDigits);
    const TOperand x = Stored(curve.ZeroSlopeX, kPointDigits);

    steps.push_back(w.Computed(
            "Пролет с наибольшим прогибом — " + span + ": реакция как у простой балки",
            symbols("P = q⊥н · L / 2"), "{0} · {1} / 2", { q, l },
            [](const TValues &v) { return v[0] * v[1] / 2; }, curve.SimpleReaction, kCurveDigits,
            "кг"));
    steps.push_back(w.Computed(
            "Постоянная угла поворота на крайней опоре (E·I·y' при x = 0)",
            symbols("C = (q⊥н · L⁴ / 24 − P · L³ / 6 + Mн · L³ / (6 · L)) / L"),
            "({0} · {1}⁴ / 24 − {2} · {1}³ / 6 + {3} · {1}³ / (6 · {1})) / {1}", { q, l, p, m },
            [](const TValues &v) {
                const Extended l4 = v[1] * v[1] * v[1] * v[1];
                return (v[0] * l4 / 24 - v[2] * Cube(v[1]) / 6 + v[3] * Cube(v[1]) / (6 * v[1]))
                        / v[1];
            },
            curve.SlopeConstant, kCurveDigits, "кг·м²"));
    TWorkingStep root = w.Computed(
            "Точка нулевого наклона x0: корень уравнения внутри пролета",
            symbols("−q⊥н / 6 · x³ + (P / 2 − Mн / (2 · L)) · x² + C = 0"),
            "−{0} / 6 · x³ + ({2} / 2 − {3} / (2 · {1})) · x² + {4} = 0", { q, l, p, m, c },
            [](const TValues &v) { return ZeroSlopePoint(v[0], v[2], v[3], v[1], v[4]); },
            curve.ZeroSlopeX, kPointDigits, "м");
    root.Form = TWorkingForm::Equation;
    root.Unknown = "x0";
    steps.push_back(std::move(root));
    steps.push_back(w.Computed(
            "Прогиб в точке x0, умноженный на жесткость",
            symbols("E·I·y = P · x0³ / 6 − q⊥н · x0⁴ / 24 − Mн · x0³ / (6 · L) + C · x0"),
            "{2} · {4}³ / 6 − {0} · {4}⁴ / 24 − {3} · {4}³ / (6 · {1}) + {5} · {4}",
            { q, l, p, m, x, c },
            [](const TValues &v) { return DeflectionEI(v[4], v[2], v[0], v[3], v[1], v[5]); },
            curve.DeflectionEI, kCurveDigits, "кг·м³"));
    steps.push_back(w.Computed(
            Caption(TQuantity::Deflection, " (E = ") + w.Number(kElasticModulus, 0) + " МПа, "
                    + Symbol(TQuantity::Inertia) + " в " + Unit(TQuantity::Inertia) + ")",
            "f = 10⁶ · |E·I·y| / (E · I)", "1000000 · {0} / ({1} · {2})",
            { Stored(std::fabs(curve.DeflectionEI), kCurveDigits), w.Constant(kElasticModulus, 0),
              Stored(check.Inertia, kReportDigits) },
            [](const TValues &v) { return 1000000 * v[0] / (v[1] * v[2]); }, check.DeflectionMm,
            kReportDigits, Unit(TQuantity::Deflection)));
    const std::string divisor = std::to_string(kDeflectionLimitDivisor);
    steps.push_back(w.Computed(
            Caption(TQuantity::AllowableDeflection, " (L в ") + Unit(TQuantity::AllowableDeflection)
                    + ")",
            symbols("fпред = L / " + divisor), "{0} / " + divisor,
            { Stored(beam.GoverningSpanMm, kReportDigits) },
            [](const TValues &v) { return v[0] / 200; }, check.AllowableDeflectionMm, kReportDigits,
            Unit(TQuantity::AllowableDeflection)));
    steps.push_back(w.Verdict(
            "Проверка прогиба",
            Symbol(TQuantity::Deflection) + (check.DeflectionOk ? " < " : " ≥ ")
                    + Symbol(TQuantity::AllowableDeflection),
            check.DeflectionOk ? "{0} < {1}" : "{0} ≥ {1}",
            { Stored(check.DeflectionMm, kReportDigits),
              Stored(check.AllowableDeflectionMm, kReportDigits) },
            [](const TValues &v) { return v[1] > v[0]; }, check.DeflectionOk,
            check.DeflectionOk ? "прогиб допустим" : "прогиб недопустим"));
    return section;
}

} // namespace

std::vector<TWorkingSection> ComposeCalculationWorking(const TRunRecord &record)
{
    const TWorkingWriter writer(record.DecimalSeparator);
    return { LoadsSection(record, writer), BeamSection(record, writer),
             StrengthSection(record, writer), DeflectionSection(record, writer) };
}

std::string WorkingLine(const TWorkingStep &step)
{
    switch (step.Form) {
    case TWorkingForm::Equation:
        return step.Formula + ": " + step.Substituted + " → " + step.Unknown + " = " + step.Result;
    case TWorkingForm::Verdict:
        return step.Formula + ": " + step.Substituted + " → " + step.Result;
    case TWorkingForm::Chain:
        break;
    }
    std::string line = step.Formula;
    if (!step.Substituted.empty())
        line += " = " + step.Substituted;
    return line + " = " + step.Result;
}
