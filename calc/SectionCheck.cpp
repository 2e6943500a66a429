#include "calc/SectionCheck.h"

#include "calc/Conversions.h"
#include "calc/Numbers.h"

#include <cmath>

// Each formula is evaluated in the operand order written, in extended, and rounded once where it
// is stored; the worked check depends on those roundings. Keep as written.

namespace {

constexpr Extended kSquareMmToCm = static_cast<Extended>(0.0001); // mm·mm³ → cm4 (b × h³)
constexpr Extended kTwelfth = static_cast<Extended>(1.0 / 12);
constexpr Extended kCapacityPerResistance = static_cast<Extended>(0.1);

// A row of the timber code's table of bending resistances (MPa) of rectangular sections, by
// grade and section size.
struct TResistanceRow {
    float Grade1, Grade2, Grade3;
};

const TResistanceRow kWideAndDeep = { 16, 15, 11 }; // b > 130, 130 <= h <= 500
const TResistanceRow kMedium = { 15, 14, 10 };      // 110 <= b <= 130, 110 <= h <= 500
const TResistanceRow kOther = { 14, 13, 8.5f };

// A size text as whole millimetres; a text that is not one names its field.
std::int32_t ReadWholeMillimetres(const std::string &text, TInputField field)
{
    try {
        return StrToInt(text);
    } catch (ECalcError &error) {
        error.MarkStep(TCalcStep::ReadWholeMillimetres);
        error.MarkFields({ field });
        error.MarkText(text, 0);
        throw;
    }
}

} // namespace

TSectionCheck ReadSectionSize(const std::string &textRafterWidth,
                              const std::string &textRafterHeight)
{
    TSectionCheck check;
    check.WidthMm = ReadWholeMillimetres(textRafterWidth, ifRafterWidth);
    check.HeightMm = ReadWholeMillimetres(textRafterHeight, ifRafterHeight);
    const Extended b = check.WidthMm;
    const Extended h = check.HeightMm;
    // b·h³/12 in mm4 as cm4: b scaled first, then the three heights, then 1/12 as a multiplier;
    // keep as written.
    check.Inertia = AtStep(TCalcStep::SectionInertia,
                           [&] { return StoreSingle(b * kSquareMmToCm * h * h * h * kTwelfth); });
    // b·h²/6 in mm3 with the fraction dropped: b·h² is formed exactly as an integer and divided
    // by 6 with truncation, and the quotient becomes a single before it is scaled (keep as
    // written); 128 bits hold b·h² for every pair of 32-bit sizes, where 32 bits would overflow
    // above about 1290 mm square.
    const __int128 modulusMm3 = SectionModulusMm3(check.WidthMm, check.HeightMm);
    check.SectionModulus = AtStep(TCalcStep::SectionModulus, [&] {
        return StoreSingle(static_cast<float>(modulusMm3) * kCubicMmToCm);
    });
    return check;
}

TResistanceRowKind ResistanceRowOf(std::int32_t b, std::int32_t h)
{
    // The rows in the table's order; the first whose sizes hold is taken.
    if (b > 130 && h >= 130 && h <= 500)
        return TResistanceRowKind::WideAndDeep;
    if (b >= 110 && b <= 130 && h >= 110 && h <= 500)
        return TResistanceRowKind::Medium;
    return TResistanceRowKind::Other;
}

float BendingResistance(const std::string &gradeText, std::int32_t b, std::int32_t h)
{
    const TResistanceRowKind kind = ResistanceRowOf(b, h);
    const TResistanceRow &row = kind == TResistanceRowKind::WideAndDeep ? kWideAndDeep
            : kind == TResistanceRowKind::Medium                        ? kMedium
                                                                        : kOther;
    if (gradeText == "1")
        return row.Grade1;
    if (gradeText == "2")
        return row.Grade2;
    if (gradeText == "3")
        return row.Grade3;
    return 0;
}

float DeflectionToMm(float deflectionEI, float inertia)
{
    // E·I·y in kg·m³ over E in MPa and I in cm4 is 10^6 times the deflection in mm. The quotient
    // passes through double before it is stored; keep as written. Single rounding is symmetric,
    // so the check may keep the magnitude of the stored value.
    const double deflection = static_cast<double>(
            Divide(kMmPerEIUnit * deflectionEI, kElasticModulus * inertia));
    return StoreSingle(deflection);
}

TSectionCheck CheckStrength(const TSectionCheck &size, const std::string &gradeText,
                            float designSupportMoment)
{
    TSectionCheck check = size;
    check.TableResistance = BendingResistance(gradeText, check.WidthMm, check.HeightMm);
    // M in kg·m over W in cm3: 10·M/W MPa, the moment scaled before the division.
    check.Stress = AtStep(TCalcStep::Stress, [&] {
        return StoreSingle(Divide(designSupportMoment * kStressPerMoment, check.SectionModulus));
    });
    check.DesignResistance = AtStep(TCalcStep::DesignResistance, [&] {
        return StoreSingle(check.TableResistance * kModification);
    });
    // The verdict is strict (equality fails) and compares the two stored singles.
    check.StrengthOk = check.Stress < check.DesignResistance;
    return check;
}

TSectionCheck CheckSection(const TSectionCheck &size, const std::string &gradeText,
                           const TBeamResult &beam)
{
    TSectionCheck sized = size;
    sized.DeflectionMm = AtStep(TCalcStep::DeflectionMm, [&] {
        return std::fabs(DeflectionToMm(beam.GoverningDeflectionEI, sized.Inertia));
    });
    TSectionCheck check = CheckStrength(sized, gradeText, beam.DesignSupportMoment);
    if (check.StrengthOk) {
        check.Reserve = AtStep(TCalcStep::Reserve, [&] {
            return StoreSingle(
                    Divide(Extended(check.DesignResistance) - check.Stress, check.Stress));
        });
    }
    // fmd·W/10 kg·m, as a product with 0.1, kept unrounded as the limit is; keep as written.
    check.BearingCapacity = Extended(check.DesignResistance) * check.SectionModulus
            * kCapacityPerResistance;
    check.AllowableDeflectionMm = kDeflectionLimit * beam.GoverningSpanMm;
    // The deflection verdict is strict too, the unrounded limit against the stored deflection.
    check.DeflectionOk = check.AllowableDeflectionMm > check.DeflectionMm;
    return check;
}

bool CheckPasses(const TSectionCheck &check, TSectionCheckKind kind)
{
    switch (kind) {
    case TSectionCheckKind::Strength:
        return check.StrengthOk;
    case TSectionCheckKind::Deflection:
        return check.DeflectionOk;
    }
    return false;
}

TFailedChecks FailedChecks(const TSectionCheck &check)
{
    TFailedChecks failed;
    for (const TSectionCheckKind kind : kSectionChecks) {
        if (!CheckPasses(check, kind))
            failed.Add(kind);
    }
    return failed;
}
