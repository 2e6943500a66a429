#pragma once

#include "calc/BeamAnalysis.h"
#include "calc/Calculation.h"
#include "calc/Numbers.h"
#include "calc/Report.h"

#include <exception>
#include <vector>

// The beam of a completed run as pictures: the reactions, the bending moment along both spans
// from the design load, the deflection line from the normative load and each span's limit. A
// window or a printed page draws these records as they are; nothing here changes the report, and
// wherever both show the same quantity the numbers are the report's own, bit for bit.
//
// Conventions of every record below:
// - Positions are in m along the rafter's axis, from the outer support of span A (0) through the
//   intermediate support (LengthA) to the outer support of span B (TotalLength). Each span also
//   keeps its own abscissa X, in m from its outer support towards the intermediate support, as
//   the analysis measures it; in span B the position is LengthA + LengthB − X.
// - The loads act perpendicular to the rafter. "Below the axis" is the side the load pushes
//   towards, "above" the side it comes from.
// - Moments (kg·m) are positive where the span sags: the underside is stretched. Negative is
//   hogging, with the top stretched, as over the intermediate support. Drawn on the stretched
//   fibre's side, a positive moment goes below the axis and a negative one above it.
// - Deflections (mm) are negative along the load, below the axis, and positive for a lift, above
//   it, as the analysis signs them: a negative moment and a positive deflection are both drawn
//   above the axis.
// - Reactions (kg) are positive when the support pushes against the load (an arrow from below),
//   negative when it holds the rafter down.
// - Shear (kg) is the rate at which the moment grows along the positions: at the outer support
//   of span A it is that support's reaction, at the outer support of span B minus its reaction.
// - Labels show a Magnitude; the side of the axis or the arrow's direction shows the sign.

// One point of a curve.
struct TDiagramPoint {
    float X = 0;        // m, the span's own abscissa
    float Position = 0; // m along the rafter
    float Value = 0;    // kg·m for a moment, mm for a deflection; signed as above
};

// A point the picture labels with its number.
struct TDiagramExtreme {
    float X = 0;         // m, the span's own abscissa
    float Position = 0;  // m along the rafter
    float Value = 0;     // signed as above
    float Magnitude = 0; // |Value|, the number to write
};

// The three support reactions of one load, in kg.
struct TSupportReactions {
    float OuterA = 0; // outer support of span A: q·LA/2 − M/LA
    float Middle = 0; // intermediate support: q·(LA + LB) − OuterA − OuterB
    float OuterB = 0; // outer support of span B: q·LB/2 − M/LB
    float Total = 0;  // OuterA + Middle + OuterB as stored, added in Extended and rounded once
};

// One span. Both curves run in the order of their positions, from the support with the smaller
// position to the other, and are the span cut into 64 equal parts (65 distinct points, both
// supports included) plus the exact extreme points, each of which is also one of the curve's
// points. Every drawn span is at least kShortestDrawnSpan long, so the 65 points never merge.
struct TSpanDiagram {
    float Length = 0;                      // m, the span's inclined length L
    std::vector<TDiagramPoint> Moment;     // kg·m, design load: P·x − q·x²/2 − M·x/L
    std::vector<TDiagramPoint> Deflection; // mm, normative load, the analysis' own closed form
    // kg·m, the largest moment in the span: where the shear is zero, or, when that point is not
    // inside the span (the whole span hogs), its larger end value, the outer support's 0.
    TDiagramExtreme MomentMaximum;
    // mm, the point of the deflection line farthest from the axis. The analysis' zero-slope
    // points inside the span come first, its own ZeroSlopeX before the others, then the outer
    // support, then the other points, and a later one is taken only when strictly farther: a
    // span that lifts by its intermediate support and sags by its outer one shows the larger of
    // the two, and the governing span the report's deflection at ZeroSlopeX.
    TDiagramExtreme DeflectionExtreme;
    float OuterShear = 0;               // kg, design load, beside the span's outer support
    float MiddleShear = 0;              // kg, design load, beside the intermediate support
    Extended AllowableDeflectionMm = 0; // mm, L/200 as the check takes it, never rounded
    bool DeflectionOk = false;          // AllowableDeflectionMm strictly above the extreme's size
    TColor DeflectionColour = clRed;    // the report's green when DeflectionOk, its red otherwise
    bool Governs = false;               // the span the report's deflection line names
};

// Everything the pictures of one run show.
struct TBeamDiagrams {
    float LengthA = 0;     // m, inclined length of span A
    float LengthB = 0;     // m, inclined length of span B
    float TotalLength = 0; // m, LengthA + LengthB: the position of span B's outer support
    // m, the spans' horizontal projections: the run's own numbers for the typed spans A and B,
    // of which LengthA and LengthB are the lengths along the slope.
    float HorizontalA = 0;
    float HorizontalB = 0;
    TSupportReactions DesignReactions;    // kg, from the design load, across the rafter's axis
    TSupportReactions NormativeReactions; // kg, from the normative load, across the axis
    // kg, the vertical loads on the supports, R / cos α per support: what a wall plate, purlin or
    // strut carries when the supports react vertically and take no thrust. With the loads per
    // horizontal metre q they add up to q·(A + B), as the perpendicular reactions add up to
    // q·cos α·(A + B). Positive and negative as the reactions.
    TSupportReactions DesignVerticalLoads;
    TSupportReactions NormativeVerticalLoads;
    // kg·m over the intermediate support (X = LengthA of span A): Value is −DesignSupportMoment
    // exactly and Magnitude the report's "Максимальный момент" for a positive load.
    TDiagramExtreme SupportMoment;
    TColor SupportMomentColour = clRed; // the report's green when the strength check passes
    TSpanDiagram SpanA;
    TSpanDiagram SpanB;
    float MomentExtent = 0;     // kg·m, the largest |Value| of both moment curves: the scale
    float DeflectionExtent = 0; // mm, the largest |Value| of both deflection curves
    float ShearExtent = 0;      // kg, the largest |shear| at the supports' faces: its scale
};

// m along the slope: a span shorter than this has no diagrams. It is the analysis' own margin
// for a zero-slope point inside a span, so a shorter span has none of its own to show; and a
// span of a few subnormal floats could not even be cut into 65 distinct points.
inline constexpr Extended kShortestDrawnSpan = kSupportMargin;

// Why ComputeBeamDiagrams draws nothing for a completed run: the span it names is shorter than
// kShortestDrawnSpan along the slope. Span A is named when both are.
class EShortSpan : public std::exception
{
public:
    explicit EShortSpan(TBeamSpan span) noexcept : span_(span) { }
    TBeamSpan Span() const noexcept { return span_; }
    const char *what() const noexcept override { return "a span too short for the diagrams"; }

private:
    TBeamSpan span_;
};

// The diagrams of the completed run whose records are results (its Beam and Check, the spans of
// its Parameters and the cosine of its Loads). Pure: the same records always give the same
// diagrams. Throws ECalcError with the kind Overflow when a value of the diagrams leaves the single
// range although every value of the run fitted (loads near 10^38 kg/m on spans many orders of
// magnitude apart); the run's report stands regardless, so a caller shows the report first.
// A run with a span shorter than kShortestDrawnSpan throws EShortSpan before anything is computed.
// Records that no completed run returns (a zero inertia) throw ZeroDivide or InvalidOp. Apart
// from std::bad_alloc, nothing else is thrown.
TBeamDiagrams ComputeBeamDiagrams(const TCalculationResults &results);
