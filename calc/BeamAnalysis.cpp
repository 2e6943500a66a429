#include "calc/BeamAnalysis.h"

#include "calc/Numbers.h"

#include <cmath>

namespace {

constexpr Extended kSixth = static_cast<Extended>(1.0 / 6);
constexpr Extended kTwentyFourth = static_cast<Extended>(1.0 / 24);
// A zero-slope point closer than 1 mm to the middle support is the support itself (equal spans
// put a root exactly there); the margin is a double and L minus it is never rounded to single.
constexpr Extended kSupportMargin = static_cast<Extended>(0.001);
constexpr Extended kMillimetresPerMetre = 1000;

const char *const kSpanALabel = "(пролет А)";
const char *const kSpanBLabel = "(пролет Б)";

} // namespace

Extended DeflectionAt(Extended x, Extended p, Extended q, Extended m, Extended l, Extended c)
{
    return p * x * x * x * kSixth - q * x * x * x * x * kTwentyFourth - Divide(m * x * x * x, 6 * l)
            + c * x;
}

float SupportMoment(float l1, float l2, float q)
{
    const Extended a = l1;
    const Extended b = l2;
    return StoreSingle(Divide((a * a * a + b * b * b) * q, (a + b) * 8));
}

TSpanCurve AnalyseSpan(float length, float q, float m)
{
    TSpanCurve curve;
    curve.Length = length;
    const Extended l = length;
    curve.SimpleReaction = StoreSingle(Extended(q) * l * 0.5);
    const Extended p = curve.SimpleReaction;
    curve.SlopeConstant = StoreSingle(Divide(Extended(q) * l * l * l * l * kTwentyFourth
                                                     - p * l * l * l * kSixth
                                                     + Divide(Extended(m) * l * l * l, 6 * l),
                                             l));
    const float cubicCoef = StoreSingle(-Extended(q) * kSixth);
    curve.SquareCoef = StoreSingle(p * 0.5 - Divide(m, 2 * l));

    // Fresh roots for every span: no span may pick up another's.
    curve.Roots = TCubicRoots{};
    SolveCubic(cubicCoef, curve.SquareCoef, 0, curve.SlopeConstant, curve.Roots);

    const Extended limit = l - kSupportMargin;
    for (const float root : { curve.Roots.Root1, curve.Roots.Root2, curve.Roots.Root3 }) {
        if (root > 0 && root < limit) {
            curve.ZeroSlopeX = root;
            break;
        }
    }
    curve.DeflectionEI = StoreSingle(
            DeflectionAt(curve.ZeroSlopeX, p, q, m, l, curve.SlopeConstant));
    return curve;
}

TBeamResult AnalyseBeamStrength(const TRafterParameters &parameters, const TLoadSet &loads)
{
    TBeamResult beam;
    beam.LengthA = StoreSingle(Divide(parameters.SpanA, loads.CosSlope));
    beam.LengthB = StoreSingle(Divide(parameters.SpanB, loads.CosSlope));
    // One cosine refers the load to a metre of rafter, the other takes its perpendicular part.
    beam.NormativePerpLoad = StoreSingle(Extended(loads.NormativeLoad) * loads.CosSlope
                                         * loads.CosSlope);
    beam.DesignPerpLoad = StoreSingle(Extended(loads.DesignLoad) * loads.CosSlope * loads.CosSlope);
    beam.DesignSupportMoment = SupportMoment(beam.LengthA, beam.LengthB, beam.DesignPerpLoad);
    return beam;
}

TBeamResult AnalyseBeamDeflection(const TBeamResult &strength)
{
    TBeamResult beam = strength;
    beam.NormativeSupportMoment = SupportMoment(beam.LengthA, beam.LengthB, beam.NormativePerpLoad);
    beam.CurveA = AnalyseSpan(beam.LengthA, beam.NormativePerpLoad, beam.NormativeSupportMoment);
    beam.CurveB = AnalyseSpan(beam.LengthB, beam.NormativePerpLoad, beam.NormativeSupportMoment);

    const bool spanBGoverns = std::fabs(beam.CurveB.DeflectionEI)
            > std::fabs(beam.CurveA.DeflectionEI);
    const TSpanCurve &governing = spanBGoverns ? beam.CurveB : beam.CurveA;
    beam.GoverningDeflectionEI = governing.DeflectionEI;
    beam.GoverningSpanMm = StoreSingle(kMillimetresPerMetre * governing.Length);
    beam.GoverningSpanLabel = spanBGoverns ? kSpanBLabel : kSpanALabel;
    return beam;
}

TBeamResult AnalyseBeam(const TRafterParameters &parameters, const TLoadSet &loads)
{
    return AnalyseBeamDeflection(AnalyseBeamStrength(parameters, loads));
}
