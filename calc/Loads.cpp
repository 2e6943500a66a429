#include "calc/Loads.h"

#include "calc/Numbers.h"

#include <cmath>

namespace {

constexpr Extended kTimberDensity = 600; // kg/m3, rafter and battens alike
// Dead loads carry the factor 1.1 as the double nearest it, not the exact decimal.
constexpr Extended kDeadLoadFactor = static_cast<Extended>(1.1);
// The degree-to-radian factor is 3.141592 (not pi) over 180, both as doubles; with it
// cos 30 degrees stores as 0.866025448 rather than 0.866025388.
constexpr Extended kAngleFactor = static_cast<Extended>(3.141592);
constexpr Extended kDegreeDivisor = static_cast<Extended>(1.0 / 180);
constexpr float kSnowFullUpTo = 25; // degrees
constexpr float kSnowNoneFrom = 60; // degrees
constexpr Extended kSnowGradient = static_cast<Extended>(1.0 / 35);
constexpr float kSnowBandFrom = 20; // degrees, included
constexpr float kSnowBandTo = 30;   // degrees, included
constexpr float kSnowBandFactor = 1.25f;

} // namespace

float SnowSlopeCoefficient(float slopeDeg)
{
    if (slopeDeg <= kSnowFullUpTo)
        return 1;
    if (slopeDeg < kSnowNoneFrom)
        return StoreSingle(1 - (Extended(slopeDeg) - kSnowFullUpTo) * kSnowGradient);
    return 0;
}

TLoadSet CollectLoads(const TRafterParameters &p)
{
    TLoadSet loads;
    if (!p.UseGivenLoads) {
        loads.SnowCoefficient = SnowSlopeCoefficient(p.SlopeDeg);
        loads.EffectiveSnowLoad = p.SlopeDeg >= kSnowBandFrom && p.SlopeDeg <= kSnowBandTo
                ? StoreSingle(Extended(p.SnowLoad) * kSnowBandFactor)
                : p.SnowLoad;
    }

    // The angle is rounded to a double before its cosine is taken.
    const double angle = static_cast<double>(kAngleFactor * p.SlopeDeg * kDegreeDivisor);
    loads.CosSlope = StoreSingle(std::cos(static_cast<Extended>(angle)));

    if (p.UseGivenLoads) {
        loads.NormativeLoad = p.GivenNormativeLoad;
        loads.DesignLoad = p.GivenDesignLoad;
        return loads;
    }

    const Extended cosSlope = loads.CosSlope;
    loads.NormativeRafter = StoreSingle(
            Divide(Extended(p.RafterWidth) * p.RafterHeight * kTimberDensity, cosSlope));
    // The reciprocal of the batten spacing is formed on its own, then multiplies.
    const Extended perBattenSpacing = Divide(1, p.BattenSpacing);
    loads.NormativeBattens = StoreSingle(
            Divide(Extended(p.BattenWidth) * p.BattenHeight * kTimberDensity * p.RafterSpacing
                           * perBattenSpacing,
                   cosSlope));
    loads.NormativeRoofing = StoreSingle(
            Divide(Extended(p.RoofingWeight) * p.RafterSpacing, cosSlope));
    // Snow lies on the horizontal projection already: no division by the cosine.
    loads.NormativeSnow = StoreSingle(Extended(loads.EffectiveSnowLoad) * loads.SnowCoefficient
                                      * p.RafterSpacing);
    loads.NormativeLoad = StoreSingle(Extended(loads.NormativeRafter) + loads.NormativeBattens
                                      + loads.NormativeRoofing + loads.NormativeSnow);

    loads.DesignRafter = StoreSingle(loads.NormativeRafter * kDeadLoadFactor);
    loads.DesignBattens = StoreSingle(loads.NormativeBattens * kDeadLoadFactor);
    loads.DesignRoofing = StoreSingle(loads.NormativeRoofing * kDeadLoadFactor);
    loads.DesignSnow = StoreSingle(Extended(loads.NormativeSnow) * p.SnowFactor);
    loads.DesignLoad = StoreSingle(Extended(loads.DesignRafter) + loads.DesignBattens
                                   + loads.DesignRoofing + loads.DesignSnow);
    return loads;
}
