#include "calc/SectionCheck.h"

#include "calc/Conversions.h"
#include "calc/Numbers.h"

#include <cmath>

namespace {

constexpr Extended kSquareMmToCm = static_cast<Extended>(0.0001); // mm·mm³ → cm4 (b × h³)
constexpr Extended kTwelfth = static_cast<Extended>(1.0 / 12);
constexpr Extended kCubicMmToCm = static_cast<Extended>(0.001); // mm3 → cm3
constexpr Extended kModification = static_cast<Extended>(0.8);  // kmod
constexpr Extended kStressPerMoment = 10;                       // 1 kg·m = 10 N·m
constexpr Extended kCapacityPerResistance = static_cast<Extended>(0.1);
constexpr Extended kElasticModulus = 6800;                          // MPa, 8500 × kmod
constexpr Extended kMmPerEIUnit = 1000000;                          // kg·m³/(MPa·cm4) → mm
constexpr Extended kDeflectionLimit = static_cast<Extended>(0.005); // span/200

struct TResistanceRow {
    float Grade1, Grade2, Grade3;
};

const TResistanceRow kWideAndDeep = { 16, 15, 11 }; // b > 130, 130 <= h <= 500
const TResistanceRow kMedium = { 15, 14, 10 };      // 110 <= b <= 130, 110 <= h <= 500
const TResistanceRow kOther = { 14, 13, 8.5f };

} // namespace

TSectionCheck ReadSectionSize(const std::string &textRafterWidth,
                              const std::string &textRafterHeight)
{
    TSectionCheck check;
    check.WidthMm = StrToInt(textRafterWidth);
    check.HeightMm = StrToInt(textRafterHeight);
    const Extended b = check.WidthMm;
    const Extended h = check.HeightMm;
    check.Inertia = StoreSingle(b * kSquareMmToCm * h * h * h * kTwelfth);
    // b·h² is formed exactly as an integer and divided by 6 with truncation; 128 bits hold it for
    // every pair of 32-bit sizes, where 32 bits would overflow above about 1290 mm square.
    const __int128 modulusMm3 = __int128(check.WidthMm) * check.HeightMm * check.HeightMm / 6;
    check.SectionModulus = StoreSingle(static_cast<float>(modulusMm3) * kCubicMmToCm);
    return check;
}

float BendingResistance(const std::string &gradeText, std::int32_t b, std::int32_t h)
{
    const TResistanceRow &row = (b > 130 && h >= 130 && h <= 500) ? kWideAndDeep
            : (b >= 110 && b <= 130 && h >= 110 && h <= 500)      ? kMedium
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
    // The quotient passes through double before it is stored; single rounding is symmetric, so
    // its magnitude is what the check keeps.
    const double deflection = static_cast<double>(
            Divide(kMmPerEIUnit * deflectionEI, kElasticModulus * inertia));
    return StoreSingle(deflection);
}

TSectionCheck CheckSection(const TSectionCheck &size, const std::string &gradeText,
                           const TBeamResult &beam)
{
    TSectionCheck check = size;
    check.DeflectionMm = std::fabs(DeflectionToMm(beam.GoverningDeflectionEI, check.Inertia));
    check.TableResistance = BendingResistance(gradeText, check.WidthMm, check.HeightMm);
    check.Stress = StoreSingle(
            Divide(beam.DesignSupportMoment * kStressPerMoment, check.SectionModulus));
    check.DesignResistance = StoreSingle(check.TableResistance * kModification);
    check.StrengthOk = check.Stress < check.DesignResistance;
    if (check.StrengthOk) {
        check.Reserve = StoreSingle(
                Divide(Extended(check.DesignResistance) - check.Stress, check.Stress));
    }
    check.BearingCapacity = Extended(check.DesignResistance) * check.SectionModulus
            * kCapacityPerResistance;
    check.AllowableDeflectionMm = kDeflectionLimit * beam.GoverningSpanMm;
    check.DeflectionOk = check.AllowableDeflectionMm > check.DeflectionMm;
    return check;
}
