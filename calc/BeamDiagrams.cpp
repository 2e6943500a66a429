#include "calc/BeamDiagrams.h"

#include "calc/BeamAnalysis.h"
#include "calc/SectionCheck.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// x = L·i/64 is L scaled by a power of two: one rounding, and the last point is L itself.
constexpr int kParts = 64;

// One span as the diagrams see it: its curve from the analysis and where it lies on the rafter.
struct TSpanFrame {
    const TSpanCurve &Curve; // normative deflection curve; Curve.Length is L
    bool SpanB;              // span B runs against the positions
    float LengthA;
    float LengthB;
};

float PositionOf(const TSpanFrame &span, float x)
{
    if (!span.SpanB)
        return x;
    return StoreSingle(Extended(span.LengthA) + span.LengthB - x);
}

// m(x) = P·x − q·x²/2 − M·x/L with P = q·L/2 left unrounded: q·L of two singles is exact in
// Extended, so at x = L the first two terms cancel exactly and M·L/L is M, and the curve meets
// the intermediate support at −M to the last bit.
Extended MomentAt(Extended x, Extended q, Extended m, Extended l)
{
    const Extended p = q * l / 2;
    return p * x - q * x * x / 2 - Divide(m * x, l);
}

// dm/dx = P − q·x − M/L in the span's own direction.
Extended ShearAt(Extended x, Extended q, Extended m, Extended l)
{
    const Extended p = q * l / 2;
    return p - q * x - Divide(m, l);
}

// The deflection goes through E·I·y stored as a single, as the analysis stores it, and then
// through the check's own conversion: at ZeroSlopeX this is the report's deflection exactly.
float DeflectionMmAt(float x, const TBeamResult &beam, const TSpanCurve &curve, float inertia)
{
    const float deflectionEI = StoreSingle(
            DeflectionAt(x, curve.SimpleReaction, beam.NormativePerpLoad,
                         beam.NormativeSupportMoment, curve.Length, curve.SlopeConstant));
    return DeflectionToMm(deflectionEI, inertia);
}

bool IsInside(Extended x, float length)
{
    return x > 0 && x < length;
}

// The zero-shear abscissa of the design moment, unrounded; 0 when the load is 0 (no such point).
Extended ZeroShearX(const TBeamResult &beam, float length)
{
    const Extended q = beam.DesignPerpLoad;
    if (q == 0)
        return 0;
    const Extended p = q * length / 2;
    return Divide(p - Divide(beam.DesignSupportMoment, length), q);
}

// The grid of the span plus the exact points, in the order of the positions, without repeats.
std::vector<float> Abscissae(const TSpanFrame &span, const std::vector<float> &exact)
{
    std::vector<float> xs;
    xs.reserve(kParts + 1 + exact.size());
    for (int i = 0; i <= kParts; ++i)
        xs.push_back(StoreSingle(Extended(span.Curve.Length) * i / kParts));
    xs.insert(xs.end(), exact.begin(), exact.end());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // The positions of span B fall as x grows.
    if (span.SpanB)
        std::reverse(xs.begin(), xs.end());
    return xs;
}

TDiagramExtreme ExtremeOf(const TSpanFrame &span, float x, float value)
{
    return { x, PositionOf(span, x), value, std::fabs(value) };
}

TDiagramExtreme MomentMaximumOf(const TSpanFrame &span, const TBeamResult &beam,
                                Extended zeroShearX)
{
    const float l = span.Curve.Length;
    // With a downward load the zero-shear point is the top of a parabola open downwards; with
    // none or an upward one the largest moment lies at an end.
    if (beam.DesignPerpLoad > 0 && IsInside(zeroShearX, l)) {
        const float x = StoreSingle(zeroShearX);
        return ExtremeOf(
                span, x,
                StoreSingle(MomentAt(x, beam.DesignPerpLoad, beam.DesignSupportMoment, l)));
    }
    const float atSupport = StoreSingle(
            MomentAt(l, beam.DesignPerpLoad, beam.DesignSupportMoment, l));
    if (atSupport > 0)
        return ExtremeOf(span, l, atSupport);
    return ExtremeOf(span, 0, 0);
}

// The analysis' zero-slope points inside the span, its own choice first so that it wins a tie.
std::vector<float> ZeroSlopePoints(const TSpanCurve &curve)
{
    std::vector<float> xs;
    for (const float x :
         { curve.ZeroSlopeX, curve.Roots.Root1, curve.Roots.Root2, curve.Roots.Root3 }) {
        if (IsInside(x, curve.Length) && std::find(xs.begin(), xs.end(), x) == xs.end())
            xs.push_back(x);
    }
    return xs;
}

// The zero-slope points are tried first, the analysis' own first, and any other point must lie
// strictly farther from the axis to take their place: the governing span keeps the report's
// deflection, while a span whose single-precision roots fall short of its true extreme (a span
// tiny next to the other) still shows how far its line goes.
TDiagramExtreme DeflectionExtremeOf(const TSpanFrame &span,
                                    const std::vector<TDiagramPoint> &deflection,
                                    const std::vector<float> &zeroSlope)
{
    std::vector<const TDiagramPoint *> candidates;
    for (const float x : zeroSlope) {
        candidates.push_back(&*std::find_if(deflection.begin(), deflection.end(),
                                            [x](const TDiagramPoint &p) { return p.X == x; }));
    }
    const auto outerSupport = std::find_if(deflection.begin(), deflection.end(),
                                           [](const TDiagramPoint &p) { return p.X == 0; });
    candidates.push_back(&*outerSupport);
    for (const TDiagramPoint &point : deflection)
        candidates.push_back(&point);
    const TDiagramPoint *extreme = candidates.front();
    for (const TDiagramPoint *candidate : candidates) {
        if (std::fabs(candidate->Value) > std::fabs(extreme->Value))
            extreme = candidate;
    }
    return ExtremeOf(span, extreme->X, extreme->Value);
}

TSpanDiagram DiagramOf(const TSpanFrame &span, const TBeamResult &beam, const TSectionCheck &check)
{
    const TSpanCurve &curve = span.Curve;
    const float l = curve.Length;
    const float q = beam.DesignPerpLoad;
    const float m = beam.DesignSupportMoment;

    TSpanDiagram diagram;
    diagram.Length = l;

    const Extended zeroShearX = ZeroShearX(beam, l);
    std::vector<float> momentExact;
    if (IsInside(zeroShearX, l))
        momentExact.push_back(StoreSingle(zeroShearX));
    const std::vector<float> momentXs = Abscissae(span, momentExact);
    diagram.Moment.reserve(momentXs.size());
    for (const float x : momentXs)
        diagram.Moment.push_back({ x, PositionOf(span, x), StoreSingle(MomentAt(x, q, m, l)) });
    diagram.MomentMaximum = MomentMaximumOf(span, beam, zeroShearX);

    const std::vector<float> zeroSlope = ZeroSlopePoints(curve);
    const std::vector<float> deflectionXs = Abscissae(span, zeroSlope);
    diagram.Deflection.reserve(deflectionXs.size());
    for (const float x : deflectionXs) {
        diagram.Deflection.push_back(
                { x, PositionOf(span, x), DeflectionMmAt(x, beam, curve, check.Inertia) });
    }
    diagram.DeflectionExtreme = DeflectionExtremeOf(span, diagram.Deflection, zeroSlope);

    // Shear in the direction of the positions: span B's own abscissa runs the other way.
    const Extended outer = ShearAt(0, q, m, l);
    const Extended middle = ShearAt(l, q, m, l);
    diagram.OuterShear = StoreSingle(span.SpanB ? -outer : outer);
    diagram.MiddleShear = StoreSingle(span.SpanB ? -middle : middle);

    // The length in mm and its limit as the analysis and the check take them, so that the
    // governing span's limit is the report's number to the last bit.
    const float spanMm = StoreSingle(kMillimetresPerMetre * l);
    diagram.AllowableDeflectionMm = kDeflectionLimit * spanMm;
    diagram.DeflectionOk = diagram.AllowableDeflectionMm > diagram.DeflectionExtreme.Magnitude;
    diagram.DeflectionColour = diagram.DeflectionOk ? clGreen : clRed;
    return diagram;
}

// R / cos α for each support. The cosine of a completed run is never 0 (its loads would have
// overflowed); Divide still keeps any other record from dividing by it unchecked.
// The stored values themselves, added as shown beside them: the total is theirs.
float TotalOf(const TSupportReactions &forces)
{
    return StoreSingle(Extended(forces.OuterA) + forces.Middle + forces.OuterB);
}

TSupportReactions VerticalLoadsOf(const TSupportReactions &reactions, float cosSlope)
{
    TSupportReactions loads{ StoreSingle(Divide(reactions.OuterA, cosSlope)),
                             StoreSingle(Divide(reactions.Middle, cosSlope)),
                             StoreSingle(Divide(reactions.OuterB, cosSlope)) };
    loads.Total = TotalOf(loads);
    return loads;
}

TSupportReactions ReactionsOf(float q, float m, float lengthA, float lengthB)
{
    TSupportReactions reactions;
    reactions.OuterA = StoreSingle(Extended(q) * lengthA / 2 - Divide(m, lengthA));
    reactions.OuterB = StoreSingle(Extended(q) * lengthB / 2 - Divide(m, lengthB));
    reactions.Middle = StoreSingle(Extended(q) * (Extended(lengthA) + lengthB) - reactions.OuterA
                                   - reactions.OuterB);
    reactions.Total = TotalOf(reactions);
    return reactions;
}

float LargestMagnitude(const std::vector<TDiagramPoint> &a, const std::vector<TDiagramPoint> &b)
{
    float largest = 0;
    for (const auto *points : { &a, &b }) {
        for (const TDiagramPoint &point : *points)
            largest = std::max(largest, std::fabs(point.Value));
    }
    return largest;
}

} // namespace

namespace {

TBeamDiagrams DiagramsOf(const TCalculationResults &results)
{
    const TBeamResult &beam = results.Beam;
    const TSectionCheck &check = results.Check;

    TBeamDiagrams diagrams;
    diagrams.LengthA = beam.LengthA;
    diagrams.LengthB = beam.LengthB;
    diagrams.TotalLength = StoreSingle(Extended(beam.LengthA) + beam.LengthB);
    diagrams.HorizontalA = results.Parameters.SpanA;
    diagrams.HorizontalB = results.Parameters.SpanB;
    diagrams.DesignReactions = ReactionsOf(beam.DesignPerpLoad, beam.DesignSupportMoment,
                                           beam.LengthA, beam.LengthB);
    diagrams.NormativeReactions = ReactionsOf(beam.NormativePerpLoad, beam.NormativeSupportMoment,
                                              beam.LengthA, beam.LengthB);
    diagrams.DesignVerticalLoads = VerticalLoadsOf(diagrams.DesignReactions,
                                                   results.Loads.CosSlope);
    diagrams.NormativeVerticalLoads = VerticalLoadsOf(diagrams.NormativeReactions,
                                                      results.Loads.CosSlope);

    // The report's own number, not a value computed again: the curves meet it at the support.
    const float supportMoment = -beam.DesignSupportMoment;
    diagrams.SupportMoment = { beam.LengthA, beam.LengthA, supportMoment,
                               std::fabs(supportMoment) };
    diagrams.SupportMomentColour = check.StrengthOk ? clGreen : clRed;

    diagrams.SpanA = DiagramOf({ beam.CurveA, false, beam.LengthA, beam.LengthB }, beam, check);
    diagrams.SpanB = DiagramOf({ beam.CurveB, true, beam.LengthA, beam.LengthB }, beam, check);
    // The span the analysis found governing.
    diagrams.SpanB.Governs = beam.GoverningSpan == TBeamSpan::B;
    diagrams.SpanA.Governs = !diagrams.SpanB.Governs;

    diagrams.MomentExtent = LargestMagnitude(diagrams.SpanA.Moment, diagrams.SpanB.Moment);
    diagrams.DeflectionExtent = LargestMagnitude(diagrams.SpanA.Deflection,
                                                 diagrams.SpanB.Deflection);
    for (const float shear : { diagrams.SpanA.OuterShear, diagrams.SpanA.MiddleShear,
                               diagrams.SpanB.OuterShear, diagrams.SpanB.MiddleShear })
        diagrams.ShearExtent = std::max(diagrams.ShearExtent, std::fabs(shear));
    return diagrams;
}

} // namespace

TBeamDiagrams ComputeBeamDiagrams(const TCalculationResults &results)
{
    for (const auto &[span, length] : { std::pair{ TBeamSpan::A, results.Beam.LengthA },
                                        std::pair{ TBeamSpan::B, results.Beam.LengthB } }) {
        if (Extended(length) < kShortestDrawnSpan)
            throw EShortSpan(span);
    }
    return AtStep(TCalcStep::Diagrams, [&] { return DiagramsOf(results); });
}
