#include "calc/Loads.h"

#include "calc/Numbers.h"

#include <cmath>

// Each formula is evaluated from left to right as written, in extended, and rounded once where
// it is stored; the worked loads depend on that order. Keep as written.

namespace {

constexpr Extended kDegreeDivisor = static_cast<Extended>(1.0 / kDegreesPerHalfTurn);
constexpr Extended kSnowGradient = static_cast<Extended>(1.0 / 35); // per degree above 25°

} // namespace

Extended SlopeCosine(Extended slopeDeg)
{
    // (3.141592 × slope) × 1/180, rounded to a double; keep as written.
    const double angle = static_cast<double>(kAngleFactor * slopeDeg * kDegreeDivisor);
    return std::cos(static_cast<Extended>(angle));
}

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

    loads.CosSlope = AtStep(TCalcStep::CosSlope,
                            [&] { return StoreSingle(SlopeCosine(p.SlopeDeg)); });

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
