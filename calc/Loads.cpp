#include "calc/Loads.h"

#include "calc/Numbers.h"

#include <cmath>

// Each formula is evaluated from left to right as written, in extended, and rounded once where
// it is stored; the worked loads depend on that order. Keep as written.

namespace {

constexpr Extended kTimberDensity = 600; // kg/m3, rafter and battens alike
// The degree-to-radian factor is 3.141592 (not pi) over 180, both as doubles; with it
// cos 30 degrees stores as 0.866025448 rather than 0.866025388.
constexpr Extended kAngleFactor = static_cast<Extended>(3.141592);
constexpr Extended kDegreeDivisor = static_cast<Extended>(1.0 / 180);
// The slope rule of the snow-load code: the coefficient is 1 up to 25°, 0 from 60°, linear
// between (1/35 per degree).
constexpr float kSnowFullUpTo = 25; // degrees
constexpr float kSnowNoneFrom = 60; // degrees
constexpr Extended kSnowGradient = static_cast<Extended>(1.0 / 35);
// The uneven-snow variant of the snow-load code for slopes of 20° to 30°: the more loaded side
// carries 1.25 times the snow load.
constexpr float kSnowBandFrom = 20; // degrees, included
constexpr float kSnowBandTo = 30;   // degrees, included
constexpr float kSnowBandFactor = 1.25f;

} // namespace

float SnowSlopeCoefficient(float slopeDeg)
{
    if (slopeDeg <= kSnowFullUpTo)
        return 1;
    // The difference first, then the gradient as a multiplier, then 1 minus that; keep as
    // written.
    if (slopeDeg < kSnowNoneFrom)
        return AtStep(TCalcStep::SnowCoefficient, [&] {
            return StoreSingle(1 - (Extended(slopeDeg) - kSnowFullUpTo) * kSnowGradient);
        });
    return 0;
}

TLoadSet CollectLoads(const TRafterParameters &p)
{
    TLoadSet loads;
    if (!p.UseGivenLoads) {
        // The band factor scales the snow load itself, over the whole band: below 25° on top of
        // the coefficient 1, above it on top of the falling coefficient.
        loads.SnowCoefficient = SnowSlopeCoefficient(p.SlopeDeg);
        loads.EffectiveSnowLoad = p.SlopeDeg >= kSnowBandFrom && p.SlopeDeg <= kSnowBandTo
                ? AtStep(TCalcStep::EffectiveSnowLoad,
                         [&] { return StoreSingle(Extended(p.SnowLoad) * kSnowBandFactor); })
                : p.SnowLoad;
    }

    // Degrees to radians as (3.141592 × slope) × 1/180; the angle is rounded to a double
    // before its cosine is taken. Keep as written.
    const double angle = static_cast<double>(kAngleFactor * p.SlopeDeg * kDegreeDivisor);
    loads.CosSlope = AtStep(TCalcStep::CosSlope,
                            [&] { return StoreSingle(std::cos(static_cast<Extended>(angle))); });

    if (p.UseGivenLoads) {
        loads.NormativeLoad = p.GivenNormativeLoad;
        loads.DesignLoad = p.GivenDesignLoad;
        return loads;
    }

    // Rafter, battens and roofing lie along the rafter: dividing by the cosine refers them to a
    // metre of horizontal projection.
    const Extended cosSlope = loads.CosSlope;
    loads.NormativeRafter = AtStep(TCalcStep::NormativeRafter, [&] {
        return StoreSingle(
                Divide(Extended(p.RafterWidth) * p.RafterHeight * kTimberDensity, cosSlope));
    });
    loads.NormativeBattens = AtStep(TCalcStep::NormativeBattens, [&] {
        // The reciprocal of the batten spacing is formed on its own, then multiplies the product
        // on its left (battens per metre of rafter); keep as written.
        const Extended perBattenSpacing = Divide(1, p.BattenSpacing);
        return StoreSingle(Divide(Extended(p.BattenWidth) * p.BattenHeight * kTimberDensity
                                          * p.RafterSpacing * perBattenSpacing,
                                  cosSlope));
    });
    loads.NormativeRoofing = AtStep(TCalcStep::NormativeRoofing, [&] {
        return StoreSingle(Divide(Extended(p.RoofingWeight) * p.RafterSpacing, cosSlope));
    });
    // Snow lies on the horizontal projection already: no division by the cosine.
    loads.NormativeSnow = AtStep(TCalcStep::NormativeSnow, [&] {
        return StoreSingle(Extended(loads.EffectiveSnowLoad) * loads.SnowCoefficient
                           * p.RafterSpacing);
    });
    // The sums run over the stored singles, left to right, and are rounded once; keep as
    // written.
    loads.NormativeLoad = AtStep(TCalcStep::NormativeLoad, [&] {
        return StoreSingle(Extended(loads.NormativeRafter) + loads.NormativeBattens
                           + loads.NormativeRoofing + loads.NormativeSnow);
    });

    // Each design component from its stored normative one: the dead loads by 1.1, the snow by
    // its load factor.
    loads.DesignRafter = AtStep(TCalcStep::DesignRafter, [&] {
        return StoreSingle(loads.NormativeRafter * kDeadLoadFactor);
    });
    loads.DesignBattens = AtStep(TCalcStep::DesignBattens, [&] {
        return StoreSingle(loads.NormativeBattens * kDeadLoadFactor);
    });
    loads.DesignRoofing = AtStep(TCalcStep::DesignRoofing, [&] {
        return StoreSingle(loads.NormativeRoofing * kDeadLoadFactor);
    });
    loads.DesignSnow = AtStep(TCalcStep::DesignSnow, [&] {
        return StoreSingle(Extended(loads.NormativeSnow) * p.SnowFactor);
    });
    loads.DesignLoad = AtStep(TCalcStep::DesignLoad, [&] {
        return StoreSingle(Extended(loads.DesignRafter) + loads.DesignBattens + loads.DesignRoofing
                           + loads.DesignSnow);
    });
    return loads;
}
