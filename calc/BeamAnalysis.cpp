#include "calc/BeamAnalysis.h"

#include "calc/Numbers.h"

#include <cmath>

// Every formula here is evaluated in the operand order and grouping written, and rounded once
// where it is stored: the worked numbers depend on each of those roundings, so an algebraically
// equal form is not the same formula. Keep as written.

namespace {

constexpr Extended kSixth = static_cast<Extended>(1.0 / 6);
constexpr Extended kTwentyFourth = static_cast<Extended>(1.0 / 24);

// Runs a span's analysis; an error leaving it is marked with the span (its step is marked within).
template <typename Analysis>
TSpanCurve AtSpan(TBeamSpan span, Analysis &&analysis)
{
    try {
        return analysis();
    } catch (ECalcError &error) {
        error.MarkSpan(span);
        throw;
    }
}

} // namespace

// E·I·y at x of a span with reaction p, load q, support moment m, length l and slope constant c.
// The span's elastic line in closed form: E·I·y'' = p·x − q·x²/2 − m·x/l, integrated twice with
// y(0) = 0, gives p·x³/6 − q·x⁴/24 − m·x³/(6·l) + c·x. The fractions 1/6 and 1/24 multiply, and
// the third term divides by 6·l; keep as written.
Extended DeflectionAt(Extended x, Extended p, Extended q, Extended m, Extended l, Extended c)
{
    return p * x * x * x * kSixth - q * x * x * x * x * kTwentyFourth - Divide(m * x * x * x, 6 * l)
            + c * x;
}

float SupportMoment(float l1, float l2, float q)
{
    // The three-moment equation for two spans under one uniform load, with zero moments at the
    // outer supports: 2·M·(l1 + l2) = q·(l1³ + l2³)/4. Keep as written: cubes as products, the
    // load last in the numerator, the 8 last in the denominator.
    const Extended a = l1;
    const Extended b = l2;
    return StoreSingle(Divide((a * a * a + b * b * b) * q, (a + b) * 8));
}

float ZeroSlopeRoot(const TCubicRoots &roots, Extended l)
{
    // l − margin stays in extended: the margin is a double and the limit is never rounded to
    // single.
    const Extended limit = l - kSupportMargin;
    for (const float root : { roots.Root1, roots.Root2, roots.Root3 }) {
        if (root > 0 && root < limit)
            return root;
    }
    return 0;
}

TSpanCurve AnalyseSpan(float length, float q, float m)
{
    // A new record per span: every span gets fresh roots and none picks up another's.
    TSpanCurve curve;
    curve.Length = length;
    const Extended l = length;
    // The reaction of the span taken as simply supported, q·l/2, as a product with 0.5.
    curve.SimpleReaction = AtStep(TCalcStep::SpanReaction,
                                  [&] { return StoreSingle(Extended(q) * l * 0.5); });
    const Extended p = curve.SimpleReaction;
    // The elastic line (see DeflectionAt) with y(l) = 0 gives
    // C = (q·l⁴/24 − p·l³/6 + m·l³/(6·l)) / l. The m·l³ term is divided by 6·l and the sum then
    // by l, rather than simplified to q·l³/24 − p·l²/6 + m·l/6: each form rounds differently.
    // Keep as written.
    curve.SlopeConstant = AtStep(TCalcStep::SpanSlopeConstant, [&] {
        return StoreSingle(Divide(Extended(q) * l * l * l * l * kTwentyFourth
                                          - p * l * l * l * kSixth
                                          + Divide(Extended(m) * l * l * l, 6 * l),
                                  l));
    });
    // Zero slope: E·I·y' = −q/6·x³ + (p/2 − m/(2·l))·x² + C = 0. The cubic coefficient is stored
    // as a single of its own, the same for both spans; keep as written.
    AtStep(TCalcStep::SpanZeroSlope, [&] {
        const float cubicCoef = StoreSingle(-Extended(q) * kSixth);
        curve.SquareCoef = StoreSingle(p * 0.5 - Divide(m, 2 * l));
        SolveCubic(cubicCoef, curve.SquareCoef, 0, curve.SlopeConstant, curve.Roots);
    });

    curve.ZeroSlopeX = ZeroSlopeRoot(curve.Roots, l);
    curve.DeflectionEI = AtStep(TCalcStep::SpanDeflection, [&] {
        return StoreSingle(DeflectionAt(curve.ZeroSlopeX, p, q, m, l, curve.SlopeConstant));
    });
    return curve;
}

TBeamResult AnalyseBeamStrength(const TRafterParameters &parameters, const TLoadSet &loads)
{
    TBeamResult beam;
    beam.LengthA = AtStep(TCalcStep::InclinedLengthA,
                          [&] { return StoreSingle(Divide(parameters.SpanA, loads.CosSlope)); });
    beam.LengthB = AtStep(TCalcStep::InclinedLengthB,
                          [&] { return StoreSingle(Divide(parameters.SpanB, loads.CosSlope)); });
    // One cosine refers the load to a metre of rafter, the other takes its perpendicular part.
    // Two multiplications by the stored cosine, not one by its square; keep as written.
    beam.NormativePerpLoad = AtStep(TCalcStep::NormativePerpLoad, [&] {
        return StoreSingle(Extended(loads.NormativeLoad) * loads.CosSlope * loads.CosSlope);
    });
    beam.DesignPerpLoad = AtStep(TCalcStep::DesignPerpLoad, [&] {
        return StoreSingle(Extended(loads.DesignLoad) * loads.CosSlope * loads.CosSlope);
    });
    beam.DesignSupportMoment = AtStep(TCalcStep::DesignSupportMoment, [&] {
        return SupportMoment(beam.LengthA, beam.LengthB, beam.DesignPerpLoad);
    });
    return beam;
}

TBeamResult AnalyseBeamDeflection(const TBeamResult &strength)
{
    TBeamResult beam = strength;
    beam.NormativeSupportMoment = AtStep(TCalcStep::NormativeSupportMoment, [&] {
        return SupportMoment(beam.LengthA, beam.LengthB, beam.NormativePerpLoad);
    });
    beam.CurveA = AtSpan(TBeamSpan::A, [&] {
        return AnalyseSpan(beam.LengthA, beam.NormativePerpLoad, beam.NormativeSupportMoment);
    });
    beam.CurveB = AtSpan(TBeamSpan::B, [&] {
        return AnalyseSpan(beam.LengthB, beam.NormativePerpLoad, beam.NormativeSupportMoment);
    });

    // Span B governs only when strictly larger: a tie goes to span A.
    const bool spanBGoverns = std::fabs(beam.CurveB.DeflectionEI)
            > std::fabs(beam.CurveA.DeflectionEI);
    const TSpanCurve &governing = spanBGoverns ? beam.CurveB : beam.CurveA;
    beam.GoverningDeflectionEI = governing.DeflectionEI;
    beam.GoverningSpanMm = AtStep(TCalcStep::GoverningSpanLength, [&] {
        return StoreSingle(kMillimetresPerMetre * governing.Length);
    });
    beam.GoverningSpan = spanBGoverns ? TBeamSpan::B : TBeamSpan::A;
    beam.GoverningSpanLabel = spanBGoverns ? kSpanBLabel : kSpanALabel;
    return beam;
}

TBeamResult AnalyseBeam(const TRafterParameters &parameters, const TLoadSet &loads)
{
    return AnalyseBeamDeflection(AnalyseBeamStrength(parameters, loads));
}
